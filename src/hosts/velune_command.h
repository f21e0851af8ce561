// Whether a host's command starts Velune as a screen saver, as the hosts
// run their commands: through the shell.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velune::hosts {

// The words of a shell command line (quotes and escapes as the shell takes
// them); nothing when it is no well-formed one.
std::optional<std::vector<std::string>> shell_words(std::string_view command);

// True when the words run Velune to show the screen saver: a word naming
// the program ("velune", or any path ending in it) followed, before the
// next command (";", "&", "|", "&&", "||"), by "/s", "-root" or "--root" in
// any case of letters. Velune without them opens its configuration window.
bool starts_velune(const std::vector<std::string>& words);
bool starts_velune(std::string_view command);

// The last part of a path ("/usr/bin/velune" gives "velune").
std::string_view base_name(std::string_view path);

// The value of NAME in "NAME=value" words, the last one winning.
std::optional<std::string> variable_in(const std::vector<std::string>& assignments,
                                       std::string_view name);

}  // namespace velune::hosts
