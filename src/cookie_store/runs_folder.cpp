/*
 * Keeps track of which runs are alive through one lock file per run, held with flock for as long
 * as the run lasts. The system lets go of such a lock when its holder ends, however it ends, so a
 * lock file that can be locked marks an abandoned copy. Work on files inside goes through the
 * folder's open descriptor, so it stays in the same folder even if the path is renamed.
 */
#include "cookie_store/runs_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "cookie_store/cookie_database.h"

namespace velune {

namespace {

constexpr const char* kLockEnding = ".lock";

[[noreturn]] void fail(const std::string& what, int error) {
  throw CookieStoreError(what + ": " + std::strerror(error));
}

// The names in the folder, read through a descriptor of its own.
std::vector<std::string> names_in(int folder) {
  std::vector<std::string> names;
  const int listing = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // A folder that cannot be listed counts as empty, so callers find no runs in it.
  if (listing < 0) return names;
  DIR* entries = ::fdopendir(listing);
  if (entries == nullptr) {
    ::close(listing);
    return names;
  }
  while (const dirent* entry = ::readdir(entries)) names.emplace_back(entry->d_name);
  ::closedir(entries);
  return names;
}

}  // namespace

RunsFolder::RunsFolder(std::filesystem::path path) : path_(std::move(path)) {
  // EEXIST may also mean a file or a link of that name; the open below tells them apart.
  if (::mkdir(path_.c_str(), S_IRWXU) != 0 && errno != EEXIST) {
    fail("cannot make " + path_.string(), errno);
  }
  folder_ = ::open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (folder_ < 0) {
    // Saved at once, since building the message could change errno.
    const int error = errno;
    if (error == ELOOP || error == ENOTDIR) {
      throw CookieStoreError(path_.string() + " is not a folder (a link, or a file)");
    }
    fail("cannot open " + path_.string(), error);
  }
}

RunsFolder::~RunsFolder() {
  ::close(folder_);
}

void RunsFolder::remove_abandoned_copies() const {
  for (const std::string& name : names_in(folder_)) {
    if (!name.ends_with(kLockEnding)) continue;
    // A link in the lock's place is no lock of a run: it is left alone.
    const int lock = ::openat(folder_, name.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    if (lock < 0) continue;
    if (::flock(lock, LOCK_EX | LOCK_NB) == 0) {
      const std::string run = name.substr(0, name.size() - std::strlen(kLockEnding));
      // The copy goes before its lock file: if this is cut short, the lock file is still there for
      // a later sweep to find.
      remove_copy_files(run);
      ::unlinkat(folder_, name.c_str(), 0);
    }
    ::close(lock);
  }
}

std::vector<std::string> RunsFolder::live_runs() const {
  std::vector<std::string> live;
  for (const std::string& name : names_in(folder_)) {
    if (!name.ends_with(kLockEnding)) continue;
    const int lock = ::openat(folder_, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    // The lock tried below is shared, so two callers listing at the same time do not take each
    // other for live runs.
    if (lock < 0) continue;
    // Taken and let go at once: only a live run's hold stops it.
    if (::flock(lock, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
      live.push_back(name.substr(0, name.size() - std::strlen(kLockEnding)));
    }
    ::close(lock);
  }
  return live;
}

int RunsFolder::hold_lock(const std::string& run) const {
  const std::string name = run + kLockEnding;
  // Made and locked under a name that does not end in ".lock", then renamed, so a sweep cannot
  // find the lock file before it is locked and take the run for an ended one.
  const std::string making = name + ".new";
  const int lock =
      ::openat(folder_, making.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (lock < 0) fail("cannot make " + (path_ / making).string(), errno);
  if (::flock(lock, LOCK_EX | LOCK_NB) != 0 ||
      ::renameat(folder_, making.c_str(), folder_, name.c_str()) != 0) {
    const int error = errno;
    ::unlinkat(folder_, making.c_str(), 0);
    ::close(lock);
    fail("cannot lock " + (path_ / name).string(), error);
  }
  // The caller now owns the descriptor; closing it lets the lock go, which remove_copy does last.
  return lock;
}

void RunsFolder::remove_copy(const std::string& run, int lock) const {
  remove_copy_files(run);
  ::unlinkat(folder_, (run + kLockEnding).c_str(), 0);
  ::close(lock);
}

void RunsFolder::remove_copy_files(const std::string& run) const {
  // The copy, and the two files that SQLite's log keeps beside it. Removing
  // a name never follows it, whatever it is.
  for (const char* ending : {".sqlite", ".sqlite-wal", ".sqlite-shm"}) {
    ::unlinkat(folder_, (run + ending).c_str(), 0);
  }
}

}  // namespace velune
