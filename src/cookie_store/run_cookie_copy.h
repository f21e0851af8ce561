// A run's own copy of the cookie file that every run of the program shares.
//
// The engine's cookie jar writes each change to its file at once and waits
// for no lock: two runs on one file lose writes to each other ("database is
// locked"). So each run's engine writes a copy of its own, and the run
// carries what changed in it into the shared file, in one transaction that
// waits its turn. A cookie only one run changed keeps that run's change;
// one that two runs changed keeps the later carry, as with one file. A run
// sees the other runs' cookies as they were when it started. A carry takes
// only the keys the run's engine changed since the last one (see
// copy_change_log.h), so a cookie removed from the shared file meanwhile
// (by another run, the bounds, or a forgetting of the website data) stays
// removed unless this run's page sets it again.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "cookie_store/cookie_database.h"
#include "cookie_store/runs_folder.h"

namespace velune {

class RunCookieCopy {
 public:
  // Copies the newest of what `shared` holds (at most the store's bounds,
  // see cookie_bounds.h) into a copy in `runs_folder` (made when missing,
  // for the owner only), after removing the copies of runs that ended
  // without removing theirs. What cannot be read of `shared` by the
  // deadline (a file locked by another program, on a slow disk, or no
  // cookie file) is left out: start_shortfall() says so. Throws
  // CookieStoreError when the copy itself cannot be made.
  RunCookieCopy(std::filesystem::path shared, const std::filesystem::path& runs_folder,
                CookieClock::time_point deadline);
  RunCookieCopy(const RunCookieCopy&) = delete;
  RunCookieCopy& operator=(const RunCookieCopy&) = delete;
  // Removes the copy, carrying nothing (see CookieCarrier).
  ~RunCookieCopy();

  // The file for the engine.
  const std::filesystem::path& file() const { return copy_file_; }
  const std::filesystem::path& shared_file() const { return shared_file_; }
  // One line on what the copy lacks, when it could not copy all it meant to.
  const std::optional<std::string>& start_shortfall() const { return start_shortfall_; }

  // Carries what the engine changed in the copy since the last carry that
  // succeeded into the shared file (made when missing); cheap when nothing
  // changed. Throws CookieStoreError, CookieStoreOutOfTime when the shared
  // file stayed locked or the work took until the deadline: the changes
  // wait for the next carry either way.
  void carry_changes();

  // The deadline of the carries from now on (see CookieDatabase); may be
  // moved from another thread while one runs, to cut it short.
  CookieDeadline& deadline() { return deadline_; }

 private:
  std::filesystem::path shared_file_;
  RunsFolder folder_;
  std::string run_;
  std::filesystem::path copy_file_;
  int lock_ = -1;  // held for the run: the copy is in use
  std::optional<std::string> start_shortfall_;
  CookieDeadline deadline_;
  std::unique_ptr<CookieDatabase> copy_;
  std::unique_ptr<CookieDatabase> shared_;  // opened by the first carry
  std::int64_t carried_to_ = 0;             // where the copy's log was carried to
  std::int64_t copy_version_ = -1;          // the copy's version then
};

}  // namespace velune
