#include "settings/file_io.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>

namespace velune {
namespace {

// An open file descriptor, closed when it goes.
class UniqueFd {
 public:
  explicit UniqueFd(int fd) : fd_(fd) {}
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  ~UniqueFd() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  // Closes now and tells whether the close went well (a late write error
  // may show only here).
  bool close() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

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

// A new, empty file beside the target with a name no one else uses.
std::optional<TemporaryFile> create_temporary(const std::filesystem::path& target) {
  std::random_device random;
  for (int attempt = 0; attempt < 16; ++attempt) {
    char suffix[24];
    std::snprintf(suffix, sizeof suffix, ".tmp-%08x", random());
    std::filesystem::path candidate = target;
    candidate += suffix;
    const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) return TemporaryFile{candidate, fd};
    if (errno != EEXIST) return std::nullopt;
  }
  return std::nullopt;
}

// Makes the rename itself durable. Some file systems can't sync a folder;
// the file is in place by then, so this is done as well as it can be.
void sync_folder(const std::filesystem::path& folder) {
  const UniqueFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.valid()) ::fsync(fd.get());
}

}  // namespace

std::optional<std::string> read_whole_file(const std::filesystem::path& path) {
  const UniqueFd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!file.valid()) return std::nullopt;
  std::string contents;
  char buffer[16384];
  for (;;) {
    const ssize_t count = ::read(file.get(), buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return std::nullopt;
    if (count == 0) return contents;
    contents.append(buffer, static_cast<std::size_t>(count));
  }
}

bool replace_file(const std::filesystem::path& target, std::string_view contents) {
  const auto temporary = create_temporary(target);
  if (!temporary) return false;
  UniqueFd file(temporary->fd);
  const bool written = write_all(file.get(), contents) && ::fsync(file.get()) == 0;
  if (!file.close() || !written || ::rename(temporary->path.c_str(), target.c_str()) != 0) {
    ::unlink(temporary->path.c_str());
    return false;
  }
  sync_folder(target.parent_path());
  return true;
}

}  // namespace velune
