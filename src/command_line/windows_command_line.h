// How Windows hands a program its command line: one UTF-16 text, split by
// the Microsoft C run-time rules. No Linux code calls this; it is kept, with
// its tests, for a Windows entry point, which gets its arguments this way.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velune {

// Splits a wide command line by the Microsoft C run-time rules.
// program_path stands in for an empty command line.
std::vector<std::u16string> split_command_line(std::u16string_view command_line,
                                               std::u16string_view program_path);

}  // namespace velune
