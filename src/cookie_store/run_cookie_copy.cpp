/*
 * Ties a run's private copy to the shared cookie file. The constructor sweeps old copies, takes
 * this run's lock, reads the shared file and fills the copy; carry_changes then moves logged
 * changes the other way. Two marks, the copy's version and the last log number carried, decide
 * what a carry has to do, and they move only once it has succeeded.
 */
#include "cookie_store/run_cookie_copy.h"

#include <unistd.h>

#include <random>

#include "cookie_store/cookie_bounds.h"
#include "cookie_store/cookie_file.h"
#include "cookie_store/copy_change_log.h"

namespace velune {

namespace {

std::string run_name() {
  std::random_device random;
  return std::to_string(::getpid()) + "-" + std::to_string(random());
}

NewestCookies newest_of(const std::filesystem::path& shared, CookieClock::time_point deadline) {
  std::error_code error;
  // No shared file yet is an ordinary start with no cookies, not a shortfall.
  if (!std::filesystem::exists(shared, error)) return {};
  try {
    CookieDeadline patience;
    patience.set(deadline);
    CookieDatabase file(shared, CookieDatabase::Access::read_only, patience);
    return read_newest_cookies(file, kMostCookies);
  } catch (const CookieStoreError& failure) {
    return {{}, failure.what()};
  }
}

// Needs newest.shortfall to be set: it is read unchecked.
std::string shortfall_line(const std::filesystem::path& shared, const NewestCookies& newest) {
  const std::string start = newest.cookies.empty()
                                ? " could not be read (" + *newest.shortfall +
                                      "); this run starts without the cookies kept there"
                                : " was read only in part (" + *newest.shortfall +
                                      "); this run starts with the newest " +
                                      std::to_string(newest.cookies.size()) + " of them";
  return "velune: " + shared.string() + start + ", and carries its own changes into it later";
}

}  // namespace

RunCookieCopy::RunCookieCopy(std::filesystem::path shared, const std::filesystem::path& runs_folder,
                             CookieClock::time_point deadline)
    : shared_file_(std::move(shared)), folder_(runs_folder), run_(run_name()) {
  folder_.remove_abandoned_copies();
  copy_file_ = folder_.path() / (run_ + ".sqlite");
  // Locked before the copy exists: the sweep finds copies by their lock files, so a copy left
  // without one would never be removed.
  lock_ = folder_.hold_lock(run_);
  try {
    NewestCookies newest = newest_of(shared_file_, deadline);
    if (newest.shortfall) start_shortfall_ = shortfall_line(shared_file_, newest);
    copy_ =
        std::make_unique<CookieDatabase>(copy_file_, CookieDatabase::Access::read_write, deadline_);
    make_copy(*copy_, newest.cookies);
  } catch (...) {
    // The destructor does not run when a constructor throws, so the copy is closed and removed
    // here.
    copy_.reset();
    folder_.remove_copy(run_, lock_);
    throw;
  }
}

RunCookieCopy::~RunCookieCopy() {
  copy_.reset();
  shared_.reset();
  folder_.remove_copy(run_, lock_);
}

void RunCookieCopy::carry_changes() {
  // Read before the log: a change committed between the two makes the versions differ next time.
  // Read afterwards, the version could cover a change the log reading had missed.
  const std::int64_t version = copy_->data_version();
  if (version == copy_version_) return;
  const LoggedChanges logged = changes_logged_after(*copy_, carried_to_);
  if (!logged.changes.empty()) {
    if (!shared_) {
      auto shared = std::make_unique<CookieDatabase>(shared_file_,
                                                     CookieDatabase::Access::read_write, deadline_);
      prepare_for_carries(*shared);
      // Kept only once prepared, so a failed preparation is tried again by the next carry.
      shared_ = std::move(shared);
    }
    write_changes(*shared_, logged.changes);
  }
  // Reached only when the write did not throw; otherwise the next carry reads the same changes
  // again.
  carried_to_ = logged.last;
  copy_version_ = version;
}

}  // namespace velune
