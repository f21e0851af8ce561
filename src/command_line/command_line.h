// The arguments as the screen-saver machinery passes them, and the mode they
// ask for. Pure functions: no window, no output.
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

// Element 0 is the program, element 1 the switch, element 2 the handle.
Mode choose_mode(const std::vector<std::string>& arguments);

// A signed 64-bit decimal with an optional sign, digits only; nothing else.
std::optional<std::int64_t> parse_handle_number(std::string_view text);

}  // namespace velune
