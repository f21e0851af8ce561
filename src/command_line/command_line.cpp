#include "command_line/command_line.h"

#include <limits>
#include <string>

#include "settings/website_sites.h"
#include "text/escape.h"
#include "text/utf8.h"

namespace velune {

namespace {

// Whole-text, case-insensitive match against a lower-case switch. Only ASCII
// letters are folded: no other character lower-cases to a letter of a
// switch alone.
bool is_switch(std::string_view argument, std::string_view lower_switch) {
  if (argument.size() != lower_switch.size()) return false;
  for (std::size_t index = 0; index < argument.size(); ++index) {
    char letter = argument[index];
    if (letter >= 'A' && letter <= 'Z') letter = static_cast<char>(letter - 'A' + 'a');
    if (letter != lower_switch[index]) return false;
  }
  return true;
}

constexpr std::string_view kIdentifyOption = "--identify";
constexpr std::string_view kStatusOption = "--status";

// An admin's form that takes no arguments: anything after it is a mistake
// worth saying, not a thing to ignore.
Mode admin_mode(const std::vector<std::string>& arguments, Mode mode) {
  if (arguments.size() > 2) return UsageError{arguments[1] + " takes no arguments"};
  return mode;
}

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

constexpr std::string_view kCheckPolicyOption = "--check-policy";
constexpr std::string_view kPolicyOption = "--policy";

Mode check_policy_mode(const std::vector<std::string>& arguments) {
  if (arguments.size() < 3) {
    return UsageError{"--check-policy needs the files to check: velune --check-policy <file>..."};
  }
  return CheckPolicyMode{{arguments.begin() + 2, arguments.end()}};
}

constexpr std::string_view kSaverHostOption = "--saver-host";
constexpr std::string_view kForgetOption = "--forget-website-data";

// The addresses come on the standard input: on a command line every user
// of the machine could read them.
Mode pictures_mode(const std::vector<std::string>& arguments) {
  if (arguments.size() == 2) return PicturesMode{false};
  if (arguments.size() == 3 && arguments[2] == kPicturesAgainOption) return PicturesMode{true};
  return UsageError{
      "--take-pictures takes only --again; the addresses come on the standard input, one a "
      "line"};
}

bool is_windows_switch(std::string_view argument) {
  return is_switch(argument, "/c") || is_switch(argument, "/s") || is_switch(argument, "/p");
}

Mode windows_mode(const std::vector<std::string>& arguments) {
  const std::string& switch_text = arguments[1];
  if (is_switch(switch_text, "/s")) return ShowMode{};
  if (is_switch(switch_text, "/p") && arguments.size() >= 3) {
    if (const auto handle = parse_handle_number(arguments[2])) return PreviewMode{*handle};
  }
  return ConfigureMode{};
}

// A value for a diagnostic line: control characters would break the line,
// and a long value says no more than its start.
std::string shown(std::string_view text) {
  constexpr std::size_t kMaxShown = 40;
  std::string result = "\"";
  for (const char letter : text.substr(0, kMaxShown)) {
    const auto byte = static_cast<unsigned char>(letter);
    result += byte < 0x20 || byte == 0x7F ? '?' : letter;
  }
  if (text.size() > kMaxShown) result += "...";
  return result + "\"";
}

// "--forget-website-data [SITE]": at most one site, named as a host is.
Mode forget_mode(const std::vector<std::string>& arguments) {
  if (arguments.size() == 2) return ForgetWebsiteDataMode{};
  if (arguments.size() > 3) return UsageError{"--forget-website-data takes at most one site"};
  if (auto site = site_name(arguments[2])) return ForgetWebsiteDataMode{std::move(site)};
  return UsageError{"--forget-website-data: " + shown(arguments[2]) +
                    " is not a site's name (such as example.org)"};
}

Mode window_id_mode(std::string_view text, std::string_view where) {
  if (const auto id = parse_window_id(text)) return PreviewMode{*id};
  return UsageError{std::string(where) + " is not a window id: " + shown(text)};
}

// The X11 hosts' forms, anywhere after the program's name: xscreensaver's
// preview passes "--root --window-id 0x...", where the window id wins.
// Other arguments are ignored, as they are after a Windows switch.
Mode host_mode(const std::vector<std::string>& arguments,
               std::optional<std::string_view> host_window) {
  bool root = false;
  std::optional<std::size_t> window_id_at;  // index of the value
  for (std::size_t index = 1; index < arguments.size(); ++index) {
    const std::string& argument = arguments[index];
    // In any case of letters, as the Windows switches are read: a host's
    // form must never fall to the configuration window.
    if (is_switch(argument, "-root") || is_switch(argument, "--root")) {
      root = true;
    } else if (is_switch(argument, "-window-id") || is_switch(argument, "--window-id")) {
      if (index + 1 == arguments.size()) return UsageError{argument + " needs a window id"};
      window_id_at = ++index;
    }
  }
  if (window_id_at) return window_id_mode(arguments[*window_id_at], arguments[*window_id_at - 1]);
  if (!root) return ConfigureMode{};
  // Without a window to draw into (xautolock, or by hand) the screen saver
  // covers the screen.
  if (!host_window || host_window->empty()) return ShowMode{};
  return window_id_mode(*host_window, "XSCREENSAVER_WINDOW");
}

}  // namespace

std::variant<std::string, UsageError> open_address_from_input(std::string_view text) {
  if (text.ends_with('\n')) text.remove_suffix(1);
  if (text.ends_with('\r')) text.remove_suffix(1);
  if (text.empty()) return UsageError{"--open - found no address on its standard input"};
  if (text.find_first_of("\r\n") != std::string_view::npos) {
    return UsageError{"--open - takes one address, on one line of its standard input"};
  }
  if (text.find('\0') != std::string_view::npos || !is_valid_utf8(text)) {
    return UsageError{"the address on the standard input of --open - is not valid UTF-8 text"};
  }
  return std::string(text);
}

Mode choose_mode(const std::vector<std::string>& arguments,
                 std::optional<std::string_view> host_window) {
  if (arguments.size() < 2) return ConfigureMode{};
  if (is_windows_switch(arguments[1])) return windows_mode(arguments);
  if (arguments[1] == kOpenOption) return open_mode(arguments);
  if (arguments[1] == kShowUnsavedOption) {
    if (arguments.size() > 2) return UsageError{"--show-unsaved takes nothing after it"};
    return ShowUnsavedMode{};
  }
  if (arguments[1] == kCheckPolicyOption) return check_policy_mode(arguments);
  if (arguments[1] == kPolicyOption) return admin_mode(arguments, PolicyReportMode{});
  if (arguments[1] == kSaverHostOption) return admin_mode(arguments, SaverHostMode{});
  if (arguments[1] == kPicturesOption) return pictures_mode(arguments);
  if (arguments[1] == kIdentifyOption) return admin_mode(arguments, IdentifyMode{});
  if (arguments[1] == kStatusOption) return admin_mode(arguments, StatusMode{});
  if (arguments[1] == kForgetOption) return forget_mode(arguments);
  return host_mode(arguments, host_window);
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

std::optional<std::int64_t> parse_window_id(std::string_view text) {
  unsigned base = 10;
  if (text.starts_with("0x") || text.starts_with("0X")) {
    base = 16;
    text.remove_prefix(2);
  }
  if (text.empty()) return std::nullopt;
  constexpr std::uint64_t kLimit = std::numeric_limits<std::int64_t>::max();
  std::uint64_t value = 0;
  for (const char letter : text) {
    const std::optional<unsigned> digit = hex_digit_value(letter);
    if (!digit || *digit >= base) return std::nullopt;
    if (value > (kLimit - *digit) / base) return std::nullopt;
    value = value * base + *digit;
  }
  return static_cast<std::int64_t>(value);
}

}  // namespace velune
