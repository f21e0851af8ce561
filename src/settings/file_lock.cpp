#include "settings/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <thread>
#include <utility>

namespace velune {
namespace {

int open_lock_file(const std::filesystem::path& file) {
  return ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
}

// The whole file, as a lock of that kind.
struct flock whole_file(short type) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  return lock;
}

}  // namespace

FileLock::FileLock(FileLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

FileLock::~FileLock() {
  if (fd_ >= 0) ::close(fd_);  // lets go of the lock
}

std::optional<FileLock> FileLock::take(const std::filesystem::path& file,
                                       std::chrono::milliseconds wait) {
  const int fd = open_lock_file(file);
  if (fd < 0) return std::nullopt;
  FileLock held(fd);
  // Holders keep it for a read and a save of a small file: a few
  // milliseconds, so a short poll finds it free soon after.
  const auto deadline = std::chrono::steady_clock::now() + wait;
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno != EWOULDBLOCK && errno != EINTR) return std::nullopt;
    if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds{2});
  }
  return held;
}

LiveMark::LiveMark(LiveMark&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

LiveMark& LiveMark::operator=(LiveMark&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

LiveMark::~LiveMark() {
  if (fd_ >= 0) ::close(fd_);
}

LiveMark LiveMark::set(const std::filesystem::path& file) {
  const int fd = open_lock_file(file);
  if (fd < 0) return {};
  LiveMark mark(fd);
  // Shared: every run at once holds one; it never waits, as no holder ever
  // takes the file exclusively.
  struct flock lock = whole_file(F_RDLCK);
  if (::fcntl(fd, F_OFD_SETLK, &lock) != 0) return {};
  return mark;
}

bool is_marked_live(const std::filesystem::path& file) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;  // no file: no run has set a mark
  // Asks whether a write lock could be had, without taking one: a reader's
  // mark stands in its way.
  struct flock lock = whole_file(F_WRLCK);
  const bool live = ::fcntl(fd, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
  ::close(fd);
  return live;
}

}  // namespace velune
