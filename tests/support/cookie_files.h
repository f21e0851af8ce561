// Cookie files in the format of the engine's cookie jar, written and read
// as another program would: the engine itself (which removes a cookie by
// name and host before it writes it again, and waits for no lock), or
// anything else that keeps a store for months.
#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <string>

struct sqlite3;

namespace velune::testing_support {

// The engine's table, as it makes it.
inline constexpr const char* kEngineCookieTable =
    "CREATE TABLE IF NOT EXISTS moz_cookies (id INTEGER PRIMARY KEY, name TEXT, value TEXT, "
    "host TEXT, path TEXT, expiry INTEGER, lastAccessed INTEGER, isSecure INTEGER, "
    "isHttpOnly INTEGER, sameSite INTEGER)";

// Runs the statements without waiting for a lock; a failure fails the test.
void run_sql(const std::filesystem::path& file, const std::string& sql);

// What the engine's jar does as a page sets a cookie, and removes one.
void engine_sets(const std::filesystem::path& file, const std::string& name,
                 const std::string& value, const std::string& host = "example.test");
void engine_removes(const std::filesystem::path& file, const std::string& name,
                    const std::string& host = "example.test");

// Adds `count` cookies of other sites ("c<n>" on "site<n % 5000>.example",
// lasting until 2033) in one transaction, making the file and its table
// when missing. A hundred thousand take a fraction of a second.
void add_cookies_of_other_sites(const std::filesystem::path& file, std::size_t count);

// The file's cookies, name to value (the last of a name wins), read
// without waiting for a lock; nothing when the file cannot be read.
std::map<std::string, std::string> cookie_values(const std::filesystem::path& file);
// How many rows the file's table holds, all of them or those of one host.
std::size_t cookie_count(const std::filesystem::path& file, const std::string& host = {});
// As cookie_count, waiting (up to 5 s) for a writer that holds the file,
// as a live run's carries do.
std::size_t cookie_count_waiting(const std::filesystem::path& file, const std::string& host);
// SQLite's own check of the whole file: "ok" when it is whole.
std::string integrity_of(const std::filesystem::path& file);
// The first column of the query's first row, as text; "" when there is
// none, or the file cannot be read.
std::string first_value(const std::filesystem::path& file, const std::string& query);

// Another program's connection to a file (made when missing), holding its
// write lock (and, in SQLite's rollback journal, keeping readers out) from
// construction until release() or the end.
class LockedCookieFile {
 public:
  explicit LockedCookieFile(const std::filesystem::path& file);
  ~LockedCookieFile();
  LockedCookieFile(const LockedCookieFile&) = delete;
  LockedCookieFile& operator=(const LockedCookieFile&) = delete;
  void release();

 private:
  sqlite3* db_ = nullptr;
};

}  // namespace velune::testing_support
