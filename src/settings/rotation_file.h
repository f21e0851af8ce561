// Where the rotation file lives, and reading and writing it.
#pragma once

#include <filesystem>
#include <optional>

#include "settings/rotation.h"

namespace velune {

// rotation.json in the folder of config.json (which it creates on the way).
// Nothing when the settings folder cannot be had.
std::optional<std::filesystem::path> rotation_file_path();

// The stored rotation. No file (or no settings folder): the default
// (disabled), silently. A file that cannot be read or is refused: the
// default, with one line on the error stream naming the file.
Rotation load_rotation();

// Saves through the configuration file's save path (whole or not at all, a
// link followed, a refused file kept aside, a failure said on the error
// stream). Prints "Saving rotation: " and the file text first. True on
// success, and also when there is no settings folder (nothing written).
bool save_rotation(const Rotation& rotation);

}  // namespace velune
