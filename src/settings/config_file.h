// Where the configuration file lives, and reading and writing it.
#pragma once

#include <filesystem>
#include <optional>

#include "settings/stored_config.h"

namespace velune {

// <roaming settings folder>/velune/config.json; creates the velune folder on
// the way. Nothing when the settings folder cannot be had.
std::optional<std::filesystem::path> config_file_path();

// The stored configuration, or the default on any problem. A file that is
// there but cannot be read (not a regular file, too large, no access) costs
// one line on the error stream; nothing else is printed.
StoredConfig load_config();

// Writes the file whole or not at all (the old file stays on failure).
// Prints "Saving config: " and the file text first. True on success, and
// also when there is no settings folder (then nothing is written).
// Through a symbolic link the file it names is replaced; where the path is
// or leads to anything but a regular file (a device, a FIFO, a socket, a
// folder), nothing is changed and the save fails. A file whose content
// could not be used is kept aside first (one line on the error stream
// names the copy); a failure says why on the error stream, in one line.
bool save_config(const StoredConfig& config);

}  // namespace velune
