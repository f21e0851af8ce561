// A run's own copy of the cookie file that every run of the program shares.
//
// The engine's cookie jar writes each change to its file at once and waits
// for no lock: two runs on one file lose writes to each other ("database is
// locked"). So each run's engine writes a copy of its own, and the run
// carries what changed in it into the shared file, in one transaction that
// waits its turn. A cookie only one run changed keeps that run's change;
// one that two runs changed keeps the later carry, as with one file. A run
// sees the other runs' cookies as they were when it started.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>

#include "cookie_store/cookie_changes.h"
#include "cookie_store/cookie_database.h"

namespace velune {

class RunCookieCopy {
 public:
  // Copies `shared` (made when missing) into `runs_folder` (likewise, for
  // the owner only), after removing the copies of runs that ended without
  // removing theirs. Throws CookieStoreError.
  RunCookieCopy(const std::filesystem::path& shared, const std::filesystem::path& runs_folder);
  RunCookieCopy(const RunCookieCopy&) = delete;
  RunCookieCopy& operator=(const RunCookieCopy&) = delete;
  // Carries the last changes, then removes the copy.
  ~RunCookieCopy();

  // The file for the engine.
  const std::filesystem::path& file() const { return copy_file_; }

  // Carries what changed in the copy since the last carry into the shared
  // file, waiting for it up to `busy_wait`. False when it stayed locked:
  // the changes wait for the next carry. Cheap when nothing changed.
  // Throws CookieStoreError.
  bool carry_changes(std::chrono::milliseconds busy_wait);

 private:
  std::filesystem::path copy_file_;
  std::filesystem::path lock_file_;
  int lock_ = -1;  // held for the run: the copy is in use
  std::unique_ptr<CookieDatabase> shared_;
  std::unique_ptr<CookieDatabase> copy_;
  CookieSet carried_;  // the copy as it was at the last carry
  std::int64_t copy_version_ = 0;
  bool carry_pending_ = false;
};

// Removes the copies in `runs_folder` whose runs have ended: a run holds a
// lock on its copy for as long as it lives, even one that was killed.
void remove_abandoned_cookie_copies(const std::filesystem::path& runs_folder);

}  // namespace velune
