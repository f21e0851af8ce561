// Where the current user's files of Velune live, by the XDG rules on Linux
// (a Windows build would ask the shell for its known folders): the roaming
// settings, and the website data and cache of the pages the program shows.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace velune {

// The folder, or nothing when it cannot be had.
std::optional<std::filesystem::path> roaming_settings_folder();

// The XDG base folders the program uses, each with its variable and its
// place under the home folder when the variable gives none.
enum class XdgBase {
  config,  // $XDG_CONFIG_HOME, else ~/.config
  data,    // $XDG_DATA_HOME, else ~/.local/share
  cache,   // $XDG_CACHE_HOME, else ~/.cache
  state,   // $XDG_STATE_HOME, else ~/.local/state
};

// The choice by the XDG rules, apart from the process environment so that it
// can be tested with any values: the base's variable (xdg_value) when set
// and absolute, else its place under home, where home is $HOME when set and
// not empty, else the home folder of the user's account (asked only then).
// Null pointers stand for unset variables.
std::optional<std::filesystem::path> xdg_base_folder(
    XdgBase base, const char* xdg_value, const char* home,
    const std::function<std::optional<std::string>()>& account_home);

// xdg_base_folder for XdgBase::config.
std::optional<std::filesystem::path> xdg_config_folder(
    const char* xdg_config_home, const char* home,
    const std::function<std::optional<std::string>()>& account_home);

// The program's own folder, "velune", in the base folder as the process
// environment gives it; nothing when it cannot be had. Not made here.
std::optional<std::filesystem::path> program_folder(XdgBase base);

// Where the pages' website data lasts between runs: "velune" in the XDG data
// folder (cookies, local storage, IndexedDB) and in the XDG cache folder
// (the HTTP cache).
struct WebsiteDataFolders {
  std::filesystem::path data;
  std::filesystem::path cache;
  bool operator==(const WebsiteDataFolders&) const = default;
};

// Both folders from the process environment, or nothing when either cannot
// be had.
std::optional<WebsiteDataFolders> website_data_folders();

// The same from given values (null pointers for unset variables).
std::optional<WebsiteDataFolders> website_data_folders_from(
    const char* xdg_data_home, const char* xdg_cache_home, const char* home,
    const std::function<std::optional<std::string>()>& account_home);

}  // namespace velune
