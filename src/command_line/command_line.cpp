#include "command_line/command_line.h"

#include <limits>

#include "text/utf8.h"

namespace velune {

namespace {

// Whole-text, case-insensitive match against a lower-case switch. Only ASCII
// letters are folded: no other character lower-cases to "/", "c", "s" or "p".
bool is_switch(std::string_view argument, std::string_view lower_switch) {
  if (argument.size() != lower_switch.size()) return false;
  for (std::size_t index = 0; index < argument.size(); ++index) {
    char letter = argument[index];
    if (letter >= 'A' && letter <= 'Z') letter = static_cast<char>(letter - 'A' + 'a');
    if (letter != lower_switch[index]) return false;
  }
  return true;
}

constexpr std::string_view kOpenOption = "--open";

// "--open <address>": exactly one address, kept byte for byte (a local path
// is handled later as the screen saver handles one).
Mode open_mode(const std::vector<std::string>& arguments) {
  if (arguments.size() < 3 || arguments[2].empty()) {
    return UsageError{"--open needs the address of a page: velune --open <address>"};
  }
  if (arguments.size() > 3) {
    return UsageError{"--open takes one address (quote an address that holds spaces)"};
  }
  if (!is_valid_utf8(arguments[2]))
    return UsageError{"the address after --open is not valid UTF-8"};
  return OpenMode{arguments[2]};
}

}  // namespace

Mode choose_mode(const std::vector<std::string>& arguments) {
  if (arguments.size() < 2) return ConfigureMode{};
  const std::string& switch_text = arguments[1];
  if (is_switch(switch_text, "/c")) return ConfigureMode{};
  if (is_switch(switch_text, "/s")) return ShowMode{};
  if (is_switch(switch_text, "/p") && arguments.size() >= 3) {
    if (const auto handle = parse_handle_number(arguments[2])) return PreviewMode{*handle};
  }
  if (switch_text == kOpenOption) return open_mode(arguments);
  return ConfigureMode{};
}

std::optional<std::int64_t> parse_handle_number(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;

  // Accumulated as a magnitude so that the most negative value fits too.
  constexpr std::uint64_t kMaxPositive = std::numeric_limits<std::int64_t>::max();
  const std::uint64_t limit = negative ? kMaxPositive + 1 : kMaxPositive;
  std::uint64_t magnitude = 0;
  for (const char letter : text) {
    if (letter < '0' || letter > '9') return std::nullopt;
    const auto digit = static_cast<std::uint64_t>(letter - '0');
    if (magnitude > (limit - digit) / 10) return std::nullopt;
    magnitude = magnitude * 10 + digit;
  }
  if (!negative) return static_cast<std::int64_t>(magnitude);
  if (magnitude == kMaxPositive + 1) return std::numeric_limits<std::int64_t>::min();
  return -static_cast<std::int64_t>(magnitude);
}

}  // namespace velune
