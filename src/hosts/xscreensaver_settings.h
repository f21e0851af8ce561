// xscreensaver's settings as its daemon reads them: ~/.xscreensaver, over
// the system-wide defaults of its app-defaults file (both one format: lines
// of "name: value", a backslash at a line's end joining the next line).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velune::hosts {

// One entry of the "programs" list.
struct XscreensaverProgram {
  bool enabled = true;  // false: written with a leading "-"
  std::string name;     // the quoted name, if the entry has one
  std::string command;  // run through the shell
  bool operator==(const XscreensaverProgram&) const = default;
};

enum class XscreensaverMode { random, random_same, one, blank, off };

struct XscreensaverSettings {
  XscreensaverMode mode = XscreensaverMode::random;
  int selected = -1;  // an index into programs; -1 for none
  int timeout_seconds = 600;
  std::vector<XscreensaverProgram> programs;
};

// The settings from the user's file (nothing: none) over the defaults' text
// (nothing: none), as the daemon merges them: a value of the user's file
// wins; the default programs that the user's list lacks (by name, in any
// case) are added at its end; the timeout is at least 15 seconds.
XscreensaverSettings read_xscreensaver_settings(const std::optional<std::string>& user_file,
                                                const std::optional<std::string>& defaults);

// The resources of one file, name and value, in their order. A name is
// given without the "*" an app-defaults file writes before it.
struct Resource {
  std::string name;
  std::string value;
};
std::vector<Resource> read_resources(std::string_view text);

// A time as xscreensaver writes it ("H:MM:SS", "MM:SS" or minutes alone),
// in seconds; nothing when it is no such time.
std::optional<int> read_xscreensaver_time(std::string_view text);

}  // namespace velune::hosts
