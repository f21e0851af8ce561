// Reading HostFacts from the system: the user's programs on this display
// from the process table, the hosts' settings from their own files (and
// MATE's through GSettings), the hosts installed on the PATH. Reads only,
// cheaply: a few files and one pass over /proc, in milliseconds.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "hosts/host_facts.h"

namespace velune::hosts {

// Where the facts are read from: the process environment's places by
// default (places_from_environment), a test's folders otherwise.
struct HostPlaces {
  std::filesystem::path proc = "/proc";
  uid_t user = 0;  // whose programs count
  std::filesystem::path home;
  std::optional<std::filesystem::path> xdg_config_home;
  std::vector<std::filesystem::path> xdg_config_dirs;
  std::filesystem::path xscreensaver_defaults = "/etc/X11/app-defaults/XScreenSaver";
  std::filesystem::path xscreensaver_link = "/usr/libexec/xscreensaver/velune";
  std::filesystem::path swayidle_system_config = "/etc/swayidle/config";
  std::string path;  // the search path for programs
  // The displays this session shows on: a host that serves another does not count.
  std::optional<std::string> display;
  std::optional<std::string> wayland_display;
  std::string session_type;       // XDG_SESSION_TYPE
  std::string desktop;            // XDG_CURRENT_DESKTOP
  std::filesystem::path program;  // this program's own file
};

HostPlaces places_from_environment();

// Everything but MATE's settings (HostFacts::mate stays empty: they come
// through GSettings, read_mate_settings) and the X server's screen-saver
// time (a display's business).
HostFacts gather_host_facts(const HostPlaces& places);

// The display a DISPLAY value names, without its screen (":1.0" is ":1").
std::string display_without_screen(std::string_view display);

}  // namespace velune::hosts
