// System-wide defaults by the XDG rules: velune/config.json and
// velune/rotation.json in the folders of $XDG_CONFIG_DIRS, for a user who
// has no file of their own.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace velune {

// The folders of a $XDG_CONFIG_DIRS value, most important first: /etc/xdg
// when it is unset or empty. Empty and relative entries are skipped, as
// the XDG rules ask (so a value of only those gives none).
std::vector<std::filesystem::path> xdg_config_dirs(const char* value);

// <folder>/velune/<name> of the first folder that holds one (a link that
// leads nowhere holds none); nothing when none does.
std::optional<std::filesystem::path> find_defaults_file(
    const std::vector<std::filesystem::path>& folders, std::string_view name);

// The same along this process's $XDG_CONFIG_DIRS.
std::optional<std::filesystem::path> defaults_file(std::string_view name);

}  // namespace velune
