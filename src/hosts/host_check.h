// Which screen-saver host will start Velune, and when; and where none will,
// the one step that would make it. Decided from HostFacts alone: nothing
// here reads the system, and nothing ever changes another program's files.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "hosts/host_facts.h"

namespace velune::hosts {

enum class Host {
  none,
  xscreensaver,
  mate_screensaver,
  xfce4_screensaver,
  xss_lock,  // with xsecurelock as its locker
  xautolock,
  swayidle,
};

enum class HostState {
  starts_velune,            // after `seconds`
  starts_velune_at_random,  // after `seconds`, as one of `choices` savers chosen at random
  shows_another,            // starts another screen saver (or locker)
  velune_not_listed,        // xscreensaver: Velune is not among its programs
  blank_only,               // only blanks the screen
  never_when_idle,          // starts nothing when the computer is idle
  none_running,             // no host runs
};

struct HostFinding {
  Host host = Host::none;
  HostState state = HostState::none_running;
  int seconds = 0;  // starts_velune, starts_velune_at_random
  int choices = 0;  // starts_velune_at_random
  bool operator==(const HostFinding&) const = default;
};

// The steps, each with its own words (host_words.h) before the text to copy.
enum class SetupHow {
  xscreensaver_add_program,  // add `copy` to the programs: list of `file`, then choose Velune
  xscreensaver_make_file,    // no ~/.xscreensaver yet: make it, add `copy`, choose Velune
  xscreensaver_choose,       // set the lines `copy` in `file`
  start_host,                // run `copy` (the host is installed, not running)
  run_commands,              // run `copy`: the host's own settings commands
  restart_host,              // stop the running host, then run `copy`
  swayidle_add_line,         // add `copy` to `file`, then restart swayidle
  install_host,              // run `copy`: no host is installed
};

struct SetupStep {
  Host host = Host::none;
  SetupHow how = SetupHow::install_host;
  std::string file;  // the file the step names, as the user knows it ("~/.xscreensaver")
  std::string copy;  // the line(s) to add or the command(s) to run, exactly
  bool operator==(const SetupStep&) const = default;
};

struct HostReport {
  HostFinding finding;               // what the window's line says
  std::vector<HostFinding> running;  // every host that runs, in the order found
  std::optional<SetupStep> setup;    // only when no host starts Velune
};

// The program the host runs as ("mate-screensaver"); "none" for none.
std::string_view host_program(Host host);

// The idle time a new set-up uses: five minutes, as the manual's examples.
inline constexpr int kSetupIdleSeconds = 300;

HostReport check_hosts(const HostFacts& facts);

}  // namespace velune::hosts
