// Whole-file reading and replacing for the configuration file, and what
// keeps a replaced file's old bytes and the folder clean.
#pragma once

#include <chrono>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace velune {

// The whole content of a file; nothing when it can't be opened or read
// (a folder of that name included).
std::optional<std::string> read_whole_file(const std::filesystem::path& path);

// Puts contents in place of the file in one step: a temporary file in the
// same folder ("<name>.tmp-XXXXXXXX") is written and synced, then renamed
// over the target. On failure the target stays as it was, the temporary
// file is removed, and the error says why.
std::error_code replace_file(const std::filesystem::path& target, std::string_view contents);

// The file a path names once symbolic links are followed (a chain of at
// most 40); the path itself when it is no link. The file need not exist.
std::filesystem::path resolve_links(const std::filesystem::path& path);

// Removes the temporary files of replace_file beside the target that are
// older than `age`: what a program killed while saving left behind. Younger
// ones may belong to a save under way in another process.
void remove_stale_temporaries(const std::filesystem::path& target, std::chrono::seconds age);

// Keeps the file's present bytes under a new name beside it,
// "<name>.bak-YYYYMMDD-HHMMSS" (local time, "-N" added when taken), without
// reading them where it can: a second link to the same file, else a copy.
// The new name, or nothing when the bytes could not be kept.
std::optional<std::filesystem::path> keep_aside(const std::filesystem::path& file, std::time_t now);

}  // namespace velune
