// Where the current user's roaming application settings live: the XDG config
// folder on Linux (a Windows build would ask the shell for the roaming
// application-data folder).
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace velune {

// The folder, or nothing when it cannot be had.
std::optional<std::filesystem::path> roaming_settings_folder();

// The choice by the XDG rules, apart from the process environment so that it
// can be tested with any values: $XDG_CONFIG_HOME when set and absolute,
// else <home>/.config where home is $HOME when set and not empty, else the
// home folder of the user's account (asked only then). Null pointers stand
// for unset variables.
std::optional<std::filesystem::path> xdg_config_folder(
    const char* xdg_config_home, const char* home,
    const std::function<std::optional<std::string>()>& account_home);

}  // namespace velune
