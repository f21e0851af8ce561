// A connection to a cookie file in the format of the engine's cookie jar:
// one table, moz_cookies, a row per cookie.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <stdexcept>

#include "cookie_store/cookie_changes.h"

struct sqlite3;

namespace velune {

struct CookieStoreError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class CookieDatabase {
 public:
  enum class Access { read_only, read_write };
  // Opens the file, making it (and its table) when missing and writing is
  // asked for. A locked file is waited for up to `busy_wait`. Throws
  // CookieStoreError.
  CookieDatabase(const std::filesystem::path& file, Access access,
                 std::chrono::milliseconds busy_wait);
  CookieDatabase(const CookieDatabase&) = delete;
  CookieDatabase& operator=(const CookieDatabase&) = delete;
  ~CookieDatabase();

  void set_busy_wait(std::chrono::milliseconds busy_wait);
  // For a file that lives only as long as the run: written without waiting
  // for the disk, and with a write-ahead log, so readers never keep the one
  // writer waiting, nor it them.
  void use_as_scratch();
  // Every row, the last of two with one key winning. Throws.
  CookieSet read_all();
  // All of them or none, in one transaction. False when the file stayed
  // locked (nothing was changed); throws on any other failure.
  bool apply(const CookieChanges& changes);
  // Changes with every commit of another connection to the file.
  std::int64_t data_version();

 private:
  void run(const char* sql);
  sqlite3* db_ = nullptr;
};

}  // namespace velune
