// Whole-file reading and replacing for every file the program stores (the
// settings, and any other it keeps beside them), and what keeps a replaced
// file's old bytes and the folder clean. Every stored file is read with
// read_stored_file (or load_stored_text) and saved with save_stored_file,
// so the rules below hold for all of them.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <ctime>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace velune {

// The most a stored file is read of. The settings list a few sources, each
// an address and a name: real files hold kilobytes, and a thousand sources
// with addresses of a few kilobytes each still stay far below this. The
// bound keeps a file that never ends (a link to /dev/zero) or a huge sparse
// one from filling the memory, and is read in a fraction of a second.
inline constexpr std::size_t kStoredFileLimit = std::size_t{16} << 20;

// How reading a stored file went.
enum class StoredFileStatus {
  read,         // contents holds the whole file
  missing,      // no file of that name (nor behind its links)
  not_regular,  // a folder, FIFO, socket or device: never read
  too_large,    // more than the limit, now or while it was read
  unreadable,   // no access, or the reading failed
};

struct StoredFileRead {
  StoredFileStatus status = StoredFileStatus::missing;
  std::string contents;  // only with StoredFileStatus::read
  std::string reason;    // why not, in a few words, for a diagnostic line
};

// The whole content of a regular file (after following links), read up to
// the limit. The file is opened without blocking, so a FIFO or a device
// that never answers cannot hold the program up, and only a regular file is
// read at all. Prints nothing.
StoredFileRead read_stored_file(const std::filesystem::path& path,
                                std::size_t limit = kStoredFileLimit);

// The same for a file already open (the caller chose how to open it):
// only a regular file is read, up to the limit.
StoredFileRead read_open_file(int fd, std::size_t limit = kStoredFileLimit);

// What a file of this st_mode is, in words for a diagnostic line ("a
// folder", "a symbolic link", "a FIFO").
std::string file_kind_name(mode_t mode);

// The text of a stored file for loading: its contents, or nothing. A file
// that is there but refused (not a regular file, too large, unreadable)
// costs one line on the error stream naming it and why; a missing one is
// silent, since a first run has none.
std::optional<std::string> load_stored_text(const std::filesystem::path& path);

// Saves text as the file at path, whole or not at all, and tells whether it
// did. Through symbolic links the file they name is replaced, in its own
// folder, and the links stay (as dotfile managers keep settings). Only a
// regular file, or no file at all, is ever replaced: where the path is or
// leads to a folder, a FIFO, a socket or a device, nothing is changed. A
// regular file whose content `usable` refuses (the user may have edited it
// by hand) is kept aside first (see keep_aside). Each failure, and each
// copy kept aside, is one line on the error stream naming the path.
bool save_stored_file(const std::filesystem::path& path, std::string_view text,
                      const std::function<bool(std::string_view)>& usable);

// Puts contents in place of the file in one step: a temporary file in the
// same folder ("<name>.tmp-XXXXXXXX") is written and synced, then renamed
// over the target. A target that exists and is no regular file (a link to
// one is taken as what it names) is refused with an error of its own. On
// failure the target stays as it was, the temporary file is removed, and
// the error says why.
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
