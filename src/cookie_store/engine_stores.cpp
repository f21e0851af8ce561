/*
 * Makes the soup_hsts_policies table in a given file through a short-lived connection, leaving a
 * table already there as it is.
 */
#include "cookie_store/engine_stores.h"

namespace velune {

namespace {

constexpr const char* kMakeHstsTable =
    "CREATE TABLE IF NOT EXISTS soup_hsts_policies (id INTEGER PRIMARY KEY, host TEXT UNIQUE, "
    "max_age INTEGER, expiry INTEGER, include_subdomains INTEGER)";

}  // namespace

void make_hsts_store(const std::filesystem::path& file, CookieClock::time_point deadline) {
  try {
    // Declared before the connection, which refers to it until closed.
    CookieDeadline patience;
    patience.set(deadline);
    CookieDatabase store(file, CookieDatabase::Access::read_write, patience);
    store.run(kMakeHstsTable);
  } catch (const CookieStoreError&) {
    // Left to the engine.
  }
}

}  // namespace velune
