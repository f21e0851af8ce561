// Whole-file reading and replacing for the configuration file.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace velune {

// The whole content of a file; nothing when it can't be opened or read
// (a folder of that name included).
std::optional<std::string> read_whole_file(const std::filesystem::path& path);

// Puts contents in place of the file in one step: a temporary file in the
// same folder is written and synced, then renamed over the target. On
// failure the target stays as it was and the temporary file is removed.
bool replace_file(const std::filesystem::path& target, std::string_view contents);

}  // namespace velune
