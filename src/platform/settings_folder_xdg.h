// The choice of the XDG config folder, apart from the process environment so
// that it can be tested with any values.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace velune::platform {

// $XDG_CONFIG_HOME when set and absolute, else <home>/.config where home is
// $HOME when set and not empty, else the home folder of the user's account
// (asked only then). Null pointers stand for unset variables.
std::optional<std::filesystem::path> xdg_config_folder(
    const char* xdg_config_home, const char* home,
    const std::function<std::optional<std::string>()>& account_home);

}  // namespace velune::platform
