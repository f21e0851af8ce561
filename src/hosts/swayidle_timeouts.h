// What swayidle runs after how long: its "timeout <seconds> <command>"
// commands, from its command line and from its configuration file (which
// takes the same commands, one a line).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velune::hosts {

struct SwayidleTimeout {
  int seconds = 0;
  std::string command;  // run through the shell
  bool operator==(const SwayidleTimeout&) const = default;
};

struct SwayidleCommands {
  std::vector<SwayidleTimeout> timeouts;
  std::optional<std::string> config_option;  // the file named with -C, if any
  std::vector<std::string> arguments;        // its command line, as given
};

// The command line of a running swayidle, the program first.
SwayidleCommands read_swayidle_arguments(const std::vector<std::string>& arguments);

// The timeouts of a configuration file's text.
std::vector<SwayidleTimeout> read_swayidle_config(std::string_view text);

}  // namespace velune::hosts
