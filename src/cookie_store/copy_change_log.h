// A run's copy of the cookie file: the engine's table as the engine makes
// it, and beside it what lets the run carry only what the engine changed.
//
// Triggers, run by the engine's own writes, note each key that it writes
// or removes in a log, numbered in order. The run reads the log from where
// it read last: a carry costs what changed, never what the store holds;
// and the run never writes to the copy, since the engine's writes wait for
// no lock and would be lost to one of the run's. The triggers also keep
// the copy within the store's bounds (see cookie_bounds.h), dropping the
// oldest cookies from the file (the engine keeps them for the run) without
// noting them, and the log to the latest changes.
#pragma once

#include <cstdint>
#include <vector>

#include "cookie_store/cookie_changes.h"
#include "cookie_store/cookie_database.h"

namespace velune {

// Makes the copy in an empty file with the cookies given (newest first).
// Throws.
void make_copy(CookieDatabase& copy, const std::vector<StoredCookie>& newest_first);

struct LoggedChanges {
  CookieChanges changes;
  std::int64_t last = 0;  // where the log was read to
};

// What the engine changed since the log was read to `after`: each key noted
// since, with the cookie the copy holds for it now, or removed when it
// holds none. Throws.
LoggedChanges changes_logged_after(CookieDatabase& copy, std::int64_t after);

}  // namespace velune
