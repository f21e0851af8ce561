#include "settings/file_io.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>
#include <string>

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

std::error_code replace_file(const std::filesystem::path& target, std::string_view contents) {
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
