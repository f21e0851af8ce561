// What tells which screen-saver host will start Velune, and when: the
// user's programs that run on this display and the hosts' own settings, as
// plain data (gather_host_facts.h reads them from the system; the tests
// write them).
#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace velune::hosts {

// A program of the user's that runs now.
struct RunningProgram {
  std::vector<std::string> arguments;    // its command line, the program first
  std::vector<std::string> environment;  // "NAME=value", for the hosts' programs
  // swayidle only: the configuration file it read, and its text.
  std::optional<std::string> config_path;
  std::optional<std::string> config_text;
};

// MATE Screensaver's settings (org.mate.screensaver, and the session's idle
// time, org.mate.session idle-delay), with its own defaults.
struct MateSettings {
  bool idle_activation = true;
  std::string mode = "blank-only";  // "blank-only", "random" or "single"
  std::vector<std::string> themes;
  int idle_delay_minutes = 5;
};

struct HostFacts {
  std::vector<RunningProgram> programs;
  // ~/.xscreensaver, and xscreensaver's system-wide defaults (its
  // app-defaults file), each when there is one.
  std::optional<std::string> xscreensaver_file;
  std::optional<std::string> xscreensaver_defaults;
  std::optional<MateSettings> mate;  // nothing: MATE Screensaver's settings are not installed
  // The xfconf channel xfce4-screensaver keeps its settings in (its XML file).
  std::optional<std::string> xfce_channel;
  // The X server's own screen-saver time (xset s), which xss-lock follows;
  // 0 when it is off, nothing when there is no X display to ask.
  std::optional<int> x_screen_saver_seconds;
  // Host programs found on the PATH ("xscreensaver", "swayidle", ...).
  std::set<std::string> installed;
  bool wayland_session = false;
  std::string desktop;  // XDG_CURRENT_DESKTOP
  // How a host's command names Velune ("velune" when it is on the PATH),
  // and the link xscreensaver runs it through.
  std::string velune_command = "velune";
  std::string xscreensaver_velune = "/usr/libexec/xscreensaver/velune";
};

}  // namespace velune::hosts
