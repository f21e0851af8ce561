#include "cookie_store/run_cookie_copy.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>
#include <string>
#include <system_error>

namespace velune {

namespace {

constexpr std::chrono::milliseconds kStartWait{2000};
constexpr const char* kLockEnding = ".lock";

// A copy's files: its database and the two that SQLite's log keeps beside it.
void remove_copy_files(const std::filesystem::path& copy) {
  std::error_code ignored;
  for (const char* ending : {"", "-wal", "-shm"}) {
    std::filesystem::remove(copy.string() + ending, ignored);
  }
}

std::string run_name() {
  std::random_device random;
  return std::to_string(::getpid()) + "-" + std::to_string(random());
}

// A lock held until `lock` is closed; its file shows under its final name
// only once it is held, so no other run takes it for an abandoned one.
int hold_lock(const std::filesystem::path& lock_file) {
  const std::string making = lock_file.string() + ".new";
  const int lock = ::open(making.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (lock < 0) {
    throw CookieStoreError("cannot make " + making + ": " + std::strerror(errno));
  }
  if (::flock(lock, LOCK_EX | LOCK_NB) != 0 || ::rename(making.c_str(), lock_file.c_str()) != 0) {
    const int error = errno;
    ::unlink(making.c_str());
    ::close(lock);
    throw CookieStoreError("cannot lock " + lock_file.string() + ": " + std::strerror(error));
  }
  return lock;
}

}  // namespace

void remove_abandoned_cookie_copies(const std::filesystem::path& runs_folder) {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(runs_folder, error)) {
    const std::string name = entry.path().filename().string();
    if (!name.ends_with(kLockEnding)) continue;
    const int lock = ::open(entry.path().c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (lock < 0) continue;
    if (::flock(lock, LOCK_EX | LOCK_NB) == 0) {
      const std::string run = name.substr(0, name.size() - std::strlen(kLockEnding));
      remove_copy_files(runs_folder / (run + ".sqlite"));
      ::unlink(entry.path().c_str());
    }
    ::close(lock);
  }
}

RunCookieCopy::RunCookieCopy(const std::filesystem::path& shared,
                             const std::filesystem::path& runs_folder) {
  if (::mkdir(runs_folder.c_str(), S_IRWXU) != 0 && errno != EEXIST) {
    throw CookieStoreError("cannot make " + runs_folder.string() + ": " + std::strerror(errno));
  }
  remove_abandoned_cookie_copies(runs_folder);
  const std::string name = run_name();
  lock_file_ = runs_folder / (name + kLockEnding);
  copy_file_ = runs_folder / (name + ".sqlite");
  lock_ = hold_lock(lock_file_);
  try {
    shared_ =
        std::make_unique<CookieDatabase>(shared, CookieDatabase::Access::read_write, kStartWait);
    carried_ = shared_->read_all();
    copy_ = std::make_unique<CookieDatabase>(copy_file_, CookieDatabase::Access::read_write,
                                             kStartWait);
    // The engine writes while the run reads: neither may wait for the other;
    // and nothing outlives the run, so nothing waits for the disk.
    copy_->use_as_scratch();
    CookieChanges everything;
    for (const auto& [key, cookie] : carried_) everything.written.push_back(cookie);
    if (!copy_->apply(everything)) throw CookieStoreError("the new copy is locked");
    copy_version_ = copy_->data_version();
  } catch (...) {
    copy_.reset();
    shared_.reset();
    remove_copy_files(copy_file_);
    ::unlink(lock_file_.c_str());
    ::close(lock_);
    throw;
  }
}

RunCookieCopy::~RunCookieCopy() {
  try {
    carry_changes(kStartWait);
  } catch (const CookieStoreError&) {
    // Nothing more can be done as the run ends.
  }
  copy_.reset();
  shared_.reset();
  remove_copy_files(copy_file_);
  ::unlink(lock_file_.c_str());
  ::close(lock_);
}

bool RunCookieCopy::carry_changes(std::chrono::milliseconds busy_wait) {
  const std::int64_t version = copy_->data_version();
  if (version == copy_version_ && !carry_pending_) return true;
  copy_->set_busy_wait(busy_wait);
  const CookieSet now = copy_->read_all();
  copy_version_ = version;
  shared_->set_busy_wait(busy_wait);
  carry_pending_ = !shared_->apply(changes_between(carried_, now));
  if (!carry_pending_) carried_ = now;
  return !carry_pending_;
}

}  // namespace velune
