// UTF-8 checks for text that comes from outside the program.
#pragma once

#include <string>
#include <string_view>

namespace velune {

bool is_valid_utf8(std::string_view bytes);

// The bytes as UTF-8, each invalid sequence replaced by U+FFFD.
std::string utf8_lossy(std::string_view bytes);

}  // namespace velune
