// The command line as the screen-saver machinery passes it, and the mode it
// asks for. Pure functions: no window, no output.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace velune {

struct ConfigureMode {
  bool operator==(const ConfigureMode&) const = default;
};
struct ShowMode {
  bool operator==(const ShowMode&) const = default;
};
struct PreviewMode {
  std::int64_t parent = 0;  // the window to draw into, unchecked
  bool operator==(const PreviewMode&) const = default;
};
using Mode = std::variant<ConfigureMode, ShowMode, PreviewMode>;

// Splits a wide command line by the Microsoft C run-time rules (a Windows
// build gets its arguments this way). program_path stands in for an empty
// command line.
std::vector<std::u16string> split_command_line(std::u16string_view command_line,
                                               std::u16string_view program_path);

// UTF-16 to UTF-8; nothing for an unpaired surrogate.
std::optional<std::string> utf16_to_utf8(std::u16string_view text);

// Element 0 is the program, element 1 the switch, element 2 the handle.
Mode choose_mode(const std::vector<std::string>& arguments);

// A signed 64-bit decimal with an optional sign, digits only; nothing else.
std::optional<std::int64_t> parse_handle_number(std::string_view text);

}  // namespace velune
