#include "settings/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <random>
#include <string>

#include "settings/unique_fd.h"

namespace velune {
namespace {

bool write_all(int fd, std::string_view contents) {
  while (!contents.empty()) {
    const ssize_t written = ::write(fd, contents.data(), contents.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    contents.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

struct TemporaryFile {
  std::filesystem::path path;
  int fd;
};

constexpr std::string_view kTemporaryMark = ".tmp-";

std::error_code last_error() {
  return {errno, std::generic_category()};
}

// A new, empty file beside the target with a name no one else uses.
std::optional<TemporaryFile> create_temporary(const std::filesystem::path& target,
                                              std::error_code& error) {
  std::random_device random;
  for (int attempt = 0; attempt < 16; ++attempt) {
    char suffix[24];
    std::snprintf(suffix, sizeof suffix, "%s%08x", kTemporaryMark.data(), random());
    std::filesystem::path candidate = target;
    candidate += suffix;
    const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) return TemporaryFile{candidate, fd};
    if (errno != EEXIST) {
      error = last_error();
      return std::nullopt;
    }
  }
  error = std::make_error_code(std::errc::file_exists);
  return std::nullopt;
}

// Makes the rename itself durable. Some file systems can't sync a folder;
// the file is in place by then, so this is done as well as it can be.
void sync_folder(const std::filesystem::path& folder) {
  const UniqueFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.valid()) ::fsync(fd.get());
}

// Errors of the stored files' own rules, beside the system's.
class StoredFileCategory : public std::error_category {
 public:
  const char* name() const noexcept override { return "velune stored file"; }
  std::string message(int) const override { return "not a regular file"; }
};

const std::error_category& stored_file_category() {
  static const StoredFileCategory category;
  return category;
}

// The kind of what the path names after its links, when it is there and
// is no regular file: only regular files are read or replaced.
std::optional<std::string> irregular_kind(const std::filesystem::path& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0 || S_ISREG(status.st_mode)) return std::nullopt;
  return file_kind_name(status.st_mode);
}

StoredFileRead refused(StoredFileStatus status, std::string reason) {
  return StoredFileRead{status, {}, std::move(reason)};
}

StoredFileRead refused_by_error(int error) {
  if (error == ENOENT || error == ENOTDIR) return refused(StoredFileStatus::missing, "missing");
  return refused(StoredFileStatus::unreadable, std::generic_category().message(error));
}

std::string too_large_reason(std::size_t limit) {
  return "larger than " + std::to_string(limit >> 20) + " MiB";
}

// A save runs to its end in well under a second; a temporary file older
// than this was left by a save that was killed.
constexpr std::chrono::minutes kStaleTemporaryAge{5};

}  // namespace

StoredFileRead read_stored_file(const std::filesystem::path& path, std::size_t limit) {
  // Without blocking: opening a FIFO would otherwise wait for a writer for
  // ever, and a stop signal could not end the wait.
  const UniqueFd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (!file.valid()) {
    const int error = errno;
    // A socket cannot be opened at all: told as what it is.
    if (const auto kind = irregular_kind(path)) {
      return refused(StoredFileStatus::not_regular, *kind + ", not a regular file");
    }
    return refused_by_error(error);
  }
  return read_open_file(file.get(), limit);
}

StoredFileRead read_open_file(int fd, std::size_t limit) {
  struct stat status {};
  if (::fstat(fd, &status) != 0) return refused_by_error(errno);
  if (!S_ISREG(status.st_mode)) {
    return refused(StoredFileStatus::not_regular,
                   file_kind_name(status.st_mode) + ", not a regular file");
  }
  if (static_cast<std::uintmax_t>(status.st_size) > limit) {
    return refused(StoredFileStatus::too_large, too_large_reason(limit));
  }
  // One byte past the limit tells a file that grew while it was read.
  StoredFileRead result{StoredFileStatus::read, {}, {}};
  std::string& contents = result.contents;
  char buffer[16384];
  while (contents.size() <= limit) {
    const std::size_t wanted = std::min(sizeof buffer, limit + 1 - contents.size());
    const ssize_t count = ::read(fd, buffer, wanted);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return refused_by_error(errno);
    if (count == 0) return result;
    contents.append(buffer, static_cast<std::size_t>(count));
  }
  return refused(StoredFileStatus::too_large, too_large_reason(limit));
}

std::string file_kind_name(mode_t mode) {
  if (S_ISREG(mode)) return "a regular file";
  if (S_ISLNK(mode)) return "a symbolic link";
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  return "no regular file";
}

std::optional<std::string> load_stored_text(const std::filesystem::path& path) {
  StoredFileRead read = read_stored_file(path);
  if (read.status == StoredFileStatus::read) return std::move(read.contents);
  if (read.status != StoredFileStatus::missing) {
    std::cerr << "velune: " << path.string() << " is not used (" << read.reason
              << "); the defaults take its place\n";
  }
  return std::nullopt;
}

bool save_stored_file(const std::filesystem::path& path, std::string_view text,
                      const std::function<bool(std::string_view)>& usable) {
  const std::filesystem::path target = resolve_links(path);
  const std::string named =
      target == path ? path.string() : path.string() + " (a link to " + target.string() + ")";
  if (const auto kind = irregular_kind(target)) {
    std::cerr << "velune: not saving to " << named << ": it is " << *kind
              << ", not a regular file\n";
    return false;
  }
  remove_stale_temporaries(target, kStaleTemporaryAge);
  // An empty file holds nothing worth keeping; one whose content could not
  // be used may be the user's own edit, so it is not simply overwritten.
  const StoredFileRead before = read_stored_file(target);
  const bool keep = before.status == StoredFileStatus::too_large ||
                    before.status == StoredFileStatus::unreadable ||
                    (before.status == StoredFileStatus::read && !before.contents.empty() &&
                     !usable(before.contents));
  if (keep) {
    const auto kept = keep_aside(target, std::time(nullptr));
    if (!kept) {
      std::cerr << "velune: not saving over " << named
                << ", which could not be read and could not be kept aside\n";
      return false;
    }
    std::cerr << "velune: " << named << " could not be read; its content is kept in "
              << kept->string() << '\n';
  }
  if (const std::error_code error = replace_file(target, text)) {
    std::cerr << "velune: the settings could not be saved to " << named << ": " << error.message()
              << '\n';
    return false;
  }
  return true;
}

std::error_code replace_file(const std::filesystem::path& target, std::string_view contents) {
  if (irregular_kind(target)) return {1, stored_file_category()};
  std::error_code error;
  const auto temporary = create_temporary(target, error);
  if (!temporary) return error;
  UniqueFd file(temporary->fd);
  if (!write_all(file.get(), contents) || ::fsync(file.get()) != 0) error = last_error();
  if (!file.close() && !error) error = last_error();
  if (!error && ::rename(temporary->path.c_str(), target.c_str()) != 0) error = last_error();
  if (error) {
    ::unlink(temporary->path.c_str());
    return error;
  }
  sync_folder(target.parent_path());
  return {};
}

std::filesystem::path resolve_links(const std::filesystem::path& path) {
  std::filesystem::path current = path;
  for (int hop = 0; hop < 40; ++hop) {
    std::error_code error;
    if (!std::filesystem::is_symlink(current, error)) return current;
    const std::filesystem::path next = std::filesystem::read_symlink(current, error);
    if (error) return current;
    current = next.is_absolute() ? next : current.parent_path() / next;
  }
  return current;
}

void remove_stale_temporaries(const std::filesystem::path& target, std::chrono::seconds age) {
  const std::string prefix = target.filename().string() + std::string(kTemporaryMark);
  const auto now = std::filesystem::file_time_type::clock::now();
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(target.parent_path(), error)) {
    if (!entry.path().filename().string().starts_with(prefix)) continue;
    std::error_code ignored;
    const auto written = std::filesystem::last_write_time(entry.path(), ignored);
    if (!ignored && now - written > age) std::filesystem::remove(entry.path(), ignored);
  }
}

std::optional<std::filesystem::path> keep_aside(const std::filesystem::path& file,
                                                std::time_t now) {
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, ".bak-%Y%m%d-%H%M%S", &local);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::filesystem::path kept = file;
    kept += stamp;
    if (attempt > 0) kept += "-" + std::to_string(attempt);
    if (::link(file.c_str(), kept.c_str()) == 0) return kept;
    if (errno == EEXIST) continue;
    // No hard links here (some file systems have none): a copy, which
    // never replaces an existing file.
    std::error_code error;
    if (std::filesystem::copy_file(file, kept, std::filesystem::copy_options::none, error)) {
      return kept;
    }
    if (error != std::errc::file_exists) return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace velune
