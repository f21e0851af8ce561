// The arguments as the screen-saver machinery passes them, and the mode they
// ask for. Pure functions: no window, no output.
//
// Two families of hosts start a screen saver. Windows passes one switch,
// "/s", "/c" or "/p <handle>", by rules of its own. The X11 hosts
// (xscreensaver, xsecurelock, mate- and xfce4-screensaver, xautolock) pass
// "-root" and name the window to draw into in the environment variable
// XSCREENSAVER_WINDOW, or pass "-window-id <id>" for a preview; both forms
// also come with two dashes. A Windows switch in element 1 keeps the Windows
// rules whatever follows it; the hosts' forms are read only otherwise.
// Beside them the program takes Linux forms of its own in element 1:
// "--open <address>", a page in an ordinary window, for signing in to what
// the screen saver shows; "--show-unsaved", the configuration window's
// full-screen preview of a choice not saved yet; "--take-pictures", the
// configuration window's pictures of pages; the admin's commands, which
// need no display: "--check-policy <file>...", "--policy", "--saver-host"
// (which screen-saver host will start it) and "--status"; and the admin's
// "--identify".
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
// "--open -" takes it from the standard input instead (see
// open_address_from_input), where no other user of the machine can read it
// as they can read a command line: how the configuration window starts it.
struct OpenMode {
  std::string address;
  bool operator==(const OpenMode&) const = default;
};
inline constexpr std::string_view kOpenOption = "--open";
inline constexpr std::string_view kAddressFromInput = "-";
// "--show-unsaved": the show mode, of the choice (selected address and
// rotation) that the configuration window writes to standard input rather
// than of the stored files. Only the program itself starts it so.
struct ShowUnsavedMode {
  bool operator==(const ShowUnsavedMode&) const = default;
};
inline constexpr std::string_view kShowUnsavedOption = "--show-unsaved";

// "--check-policy <file>...": each file checked as a policy file, the
// names exactly as given (a file name need not be UTF-8).
struct CheckPolicyMode {
  std::vector<std::string> files;
  bool operator==(const CheckPolicyMode&) const = default;
};
// "--policy": the settings in effect, each with where it comes from.
struct PolicyReportMode {
  bool operator==(const PolicyReportMode&) const = default;
};
// "--saver-host": prints which screen-saver host will start Velune, and
// when, and how to set one up; needs no display.
struct SaverHostMode {
  bool operator==(const SaverHostMode&) const = default;
};
// "--take-pictures [--again]": pictures of the pages whose addresses come
// on the standard input, for the configuration window's list; with
// "--again" also of pages whose picture is still fresh.
struct PicturesMode {
  bool again = false;
  bool operator==(const PicturesMode&) const = default;
};
inline constexpr std::string_view kPicturesOption = "--take-pictures";
inline constexpr std::string_view kPicturesAgainOption = "--again";
// "--identify": every monitor shows the host name and its connector name.
struct IdentifyMode {
  bool operator==(const IdentifyMode&) const = default;
};
// "--status": the state of the remote list and of the live runs, as JSON
// on the standard output; no display.
struct StatusMode {
  bool operator==(const StatusMode&) const = default;
};
// "--forget-website-data [SITE]": forgets what the site keeps for the
// screen saver (every site's without one); no display.
struct ForgetWebsiteDataMode {
  std::optional<std::string> site;  // in lower case
  bool operator==(const ForgetWebsiteDataMode&) const = default;
};
// A form the program cannot run as written ("--open" without its one
// address, a host's form whose window id is missing or no number): main
// prints "velune: " and the message on the error stream and ends with
// kUsageExitStatus, before any window. A host's form never falls back to the
// configuration window, which would open under a lock screen.
struct UsageError {
  std::string message;  // one line, without the program's name
  bool operator==(const UsageError&) const = default;
};
inline constexpr int kUsageExitStatus = 2;  // as command-line tools end on a usage mistake

using Mode = std::variant<ConfigureMode, ShowMode, PreviewMode, OpenMode, ShowUnsavedMode,
                          CheckPolicyMode, PolicyReportMode, SaverHostMode, PicturesMode,
                          IdentifyMode, StatusMode, ForgetWebsiteDataMode, UsageError>;

// The address of "--open -" from the text of its standard input: the one
// line it holds (a final line end is no part of it), valid UTF-8, neither
// empty nor holding U+0000. A UsageError otherwise.
std::variant<std::string, UsageError> open_address_from_input(std::string_view text);

// Element 0 is the program, element 1 the switch, element 2 the handle (or
// the address of "--open", which must be the last element). host_window is
// the value of XSCREENSAVER_WINDOW, nothing when it is unset.
Mode choose_mode(const std::vector<std::string>& arguments,
                 std::optional<std::string_view> host_window = std::nullopt);

// A signed 64-bit decimal with an optional sign, digits only; nothing else
// (the Windows "/p" handle).
std::optional<std::int64_t> parse_handle_number(std::string_view text);

// A window id as the X11 hosts write it: "0x" (or "0X") and hexadecimal
// digits, as xscreensaver and mate-screensaver do, or decimal digits, as
// xsecurelock does. No sign, no spaces; at most the largest signed 64-bit
// value.
std::optional<std::int64_t> parse_window_id(std::string_view text);

}  // namespace velune
