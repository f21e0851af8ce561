// The arguments as the screen-saver machinery passes them, and the mode they
// ask for. Pure functions: no window, no output.
//
// Beside the Windows switches, which keep their own rules, the program
// takes a Linux form of its own in element 1: "--open <address>", a page in
// an ordinary window, for signing in to what the screen saver shows.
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
// "--open <address>": the address exactly as given, valid UTF-8, not empty.
struct OpenMode {
  std::string address;
  bool operator==(const OpenMode&) const = default;
};
// A form the program cannot run as written ("--open" without its one
// address): main prints "velune: " and the message on the error stream and
// ends with kUsageExitStatus, before any window.
struct UsageError {
  std::string message;  // one line, without the program's name
  bool operator==(const UsageError&) const = default;
};
inline constexpr int kUsageExitStatus = 2;  // as command-line tools end on a usage mistake

using Mode = std::variant<ConfigureMode, ShowMode, PreviewMode, OpenMode, UsageError>;

// Element 0 is the program, element 1 the switch, element 2 the handle (or
// the address of "--open", which must be the last element).
Mode choose_mode(const std::vector<std::string>& arguments);

// A signed 64-bit decimal with an optional sign, digits only; nothing else.
std::optional<std::int64_t> parse_handle_number(std::string_view text);

}  // namespace velune
