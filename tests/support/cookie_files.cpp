/*
 * Plays another program at work on a cookie store, using SQLite's C interface directly. Each free
 * function opens its own connection and closes it on return, while LockedCookieFile keeps one open
 * to hold a lock. Writers report failures to GoogleTest; for a file that cannot be opened, readers
 * return an empty value, zero or a message. Only cookie_count_waiting sets a busy timeout, so
 * elsewhere a lock shows up at once as an error.
 */
#include "support/cookie_files.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>
#include <vector>

namespace velune::testing_support {

namespace {

// sqlite3_close refuses while a statement is still open, so a Statement has to be declared after
// its Connection and is then destroyed first.
struct Close {
  void operator()(sqlite3* db) const { sqlite3_close(db); }
};
using Connection = std::unique_ptr<sqlite3, Close>;

struct Finalize {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, Finalize>;

Connection open(const std::filesystem::path& file, int flags) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, flags, nullptr) != SQLITE_OK) {
    // SQLite usually hands out a handle even when opening fails, and it must be closed; closing
    // null does nothing.
    sqlite3_close(db);
    return nullptr;
  }
  return Connection(db);
}

Statement prepare(sqlite3* db, const std::string& sql) {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
    // The failure is recorded and a null Statement returned, so callers test it before stepping.
    ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db);
  }
  return Statement(statement);
}

void bind(sqlite3_stmt* statement, int index, const std::string& text) {
  // SQLITE_TRANSIENT makes SQLite copy the text, so the string may go away before the step.
  // Indexes count from 1.
  sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

std::string text_of(sqlite3_stmt* row, int column) {
  const auto* text = sqlite3_column_text(row, column);
  // A NULL column comes back as a null pointer, which std::string cannot take; it reads the same
  // as an empty text.
  return text != nullptr ? reinterpret_cast<const char*>(text) : "";
}

void exec(sqlite3* db, const std::string& sql) {
  char* message = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message), SQLITE_OK)
      << sql << ": " << (message != nullptr ? message : "");
  sqlite3_free(message);
}

// The statement once with each name and host, and perhaps a value.
void run_bound(const std::filesystem::path& file, const std::string& sql,
               const std::vector<std::string>& values) {
  // Without SQLITE_OPEN_CREATE a missing file fails the test instead of becoming an empty
  // database.
  const Connection db = open(file, SQLITE_OPEN_READWRITE);
  ASSERT_TRUE(db) << "cannot open " << file;
  const Statement statement = prepare(db.get(), sql);
  ASSERT_TRUE(statement);
  for (std::size_t index = 0; index < values.size(); ++index) {
    bind(statement.get(), static_cast<int>(index + 1), values[index]);
  }
  // A DELETE that matches no row also ends in SQLITE_DONE, so removing an absent cookie passes.
  EXPECT_EQ(sqlite3_step(statement.get()), SQLITE_DONE) << sql << ": " << sqlite3_errmsg(db.get());
}

}  // namespace

void run_sql(const std::filesystem::path& file, const std::string& sql) {
  const Connection db = open(file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  ASSERT_TRUE(db) << "cannot open " << file;
  exec(db.get(), sql);
}

void engine_sets(const std::filesystem::path& file, const std::string& name,
                 const std::string& value, const std::string& host) {
  // The table has no unique key on name and host, so an INSERT alone would leave two rows. The two
  // steps commit separately, and a reader in between finds the cookie gone.
  engine_removes(file, name, host);
  run_bound(file,
            "INSERT INTO moz_cookies VALUES(NULL, ?1, ?2, ?3, '/', 2000000000, NULL, 0, 1, 0)",
            {name, value, host});
}

void engine_removes(const std::filesystem::path& file, const std::string& name,
                    const std::string& host) {
  run_bound(file, "DELETE FROM moz_cookies WHERE name = ?1 AND host = ?2", {name, host});
}

void add_cookies_of_other_sites(const std::filesystem::path& file, std::size_t count) {
  const Connection db = open(file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  ASSERT_TRUE(db) << "cannot open " << file;
  // The table must exist before the INSERT is prepared. Number 5001 becomes "c5001" on
  // "site1.example".
  exec(db.get(), std::string(kEngineCookieTable) + "; BEGIN");
  const Statement insert =
      prepare(db.get(),
              "INSERT INTO moz_cookies VALUES(NULL, 'c' || ?1, 'a value of forty characters "
              "or so, as most', 'site' || (?1 % 5000) || '.example', '/', 2000000000, NULL, 0, "
              "0, 0)");
  for (std::size_t number = 0; number < count; ++number) {
    sqlite3_bind_int64(insert.get(), 1, static_cast<sqlite3_int64>(number));
    // Leaving here skips the COMMIT, and closing the connection rolls back, so no part of the rows
    // remains.
    ASSERT_EQ(sqlite3_step(insert.get()), SQLITE_DONE) << sqlite3_errmsg(db.get());
    // A stepped statement takes no new binding until it is reset.
    sqlite3_reset(insert.get());
  }
  exec(db.get(), "COMMIT");
}

std::map<std::string, std::string> cookie_values(const std::filesystem::path& file) {
  std::map<std::string, std::string> values;
  const Connection db = open(file, SQLITE_OPEN_READONLY);
  if (!db) return values;
  sqlite3_stmt* rows = nullptr;
  // Prepared without the helper, so that a missing table or a locked file gives an empty map and
  // no test failure. Ordering by id lets the newest row of a name overwrite earlier ones.
  if (sqlite3_prepare_v2(db.get(), "SELECT name, value FROM moz_cookies ORDER BY id", -1, &rows,
                         nullptr) != SQLITE_OK) {
    return values;
  }
  while (sqlite3_step(rows) == SQLITE_ROW) values[text_of(rows, 0)] = text_of(rows, 1);
  sqlite3_finalize(rows);
  return values;
}

namespace {

std::size_t count_in(const Connection& db, const std::string& host) {
  const Statement count =
      prepare(db.get(), host.empty() ? "SELECT count(*) FROM moz_cookies"
                                     : "SELECT count(*) FROM moz_cookies WHERE host = ?1");
  if (!count) return 0;
  if (!host.empty()) bind(count.get(), 1, host);
  // count(*) gives one row even for an empty table, so no row means an error such as a lock, which
  // also reads as 0.
  if (sqlite3_step(count.get()) != SQLITE_ROW) return 0;
  return static_cast<std::size_t>(sqlite3_column_int64(count.get(), 0));
}

}  // namespace

std::size_t cookie_count(const std::filesystem::path& file, const std::string& host) {
  const Connection db = open(file, SQLITE_OPEN_READONLY);
  if (!db) return 0;
  return count_in(db, host);
}

std::size_t cookie_count_waiting(const std::filesystem::path& file, const std::string& host) {
  const Connection db = open(file, SQLITE_OPEN_READONLY);
  if (!db) return 0;
  // Set before count_in prepares anything, because preparing reads the schema and can already meet
  // the lock.
  sqlite3_busy_timeout(db.get(), 5000);
  return count_in(db, host);
}

std::string integrity_of(const std::filesystem::path& file) {
  const Connection db = open(file, SQLITE_OPEN_READONLY);
  if (!db) return "cannot open " + file.string();
  const Statement check = prepare(db.get(), "PRAGMA integrity_check");
  // The message is copied into the returned string before the connection closes.
  if (!check || sqlite3_step(check.get()) != SQLITE_ROW) return sqlite3_errmsg(db.get());
  return text_of(check.get(), 0);
}

std::string first_value(const std::filesystem::path& file, const std::string& query) {
  const Connection db = open(file, SQLITE_OPEN_READONLY);
  if (!db) return "";
  const Statement statement = prepare(db.get(), query);
  if (!statement || sqlite3_step(statement.get()) != SQLITE_ROW) return "";
  return text_of(statement.get(), 0);
}

LockedCookieFile::LockedCookieFile(const std::filesystem::path& file) {
  EXPECT_EQ(sqlite3_open(file.c_str(), &db_), SQLITE_OK) << "cannot open " << file;
  // EXCLUSIVE takes the lock at once; a plain BEGIN would take none until the first read or write.
  exec(db_, "BEGIN EXCLUSIVE");
}

LockedCookieFile::~LockedCookieFile() {
  release();
}

void LockedCookieFile::release() {
  // A null db_ marks the lock as given up, so the destructor does nothing after an explicit
  // release().
  if (db_ == nullptr) return;
  sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(db_);
  db_ = nullptr;
}

}  // namespace velune::testing_support
