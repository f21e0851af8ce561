// The engine's other SQLite files that every run opens as they are, beside
// the cookie store: the HTTP Strict Transport Security policies it has
// learnt ("hsts-storage.sqlite" in the cache folder).
//
// The engine makes such a file's table the first time it opens it, and
// waits for no lock: two runs that start at once on a new folder each find
// no table, and one fails to make it ("database is locked", then "no such
// table"). Made before any engine opens it, the table is there for all.
#pragma once

#include <filesystem>

#include "cookie_store/cookie_database.h"

namespace velune {

// The file's name in the engine's cache folder.
inline constexpr const char* kHstsStoreName = "hsts-storage.sqlite";

// Makes the file and its table, as the engine makes them, when missing,
// waiting for another run's making until the deadline. Never throws: what
// it cannot do, the engine does as before.
void make_hsts_store(const std::filesystem::path& file, CookieClock::time_point deadline);

}  // namespace velune
