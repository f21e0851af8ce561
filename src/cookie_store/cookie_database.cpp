/*
 * Keeps cookies in an SQLite file, reading the table whole into a CookieSet and writing back a
 * CookieChanges in one transaction. The constructor opens the file and, for writing, makes the
 * table; the other methods work on that one connection until the destructor closes it. Failures
 * are thrown as CookieStoreError, except that apply returns false when a lock keeps it from
 * starting or committing.
 */
#include "cookie_store/cookie_database.h"

#include <sqlite3.h>

#include <memory>
#include <string>

namespace velune {

namespace {

// The engine's table as it makes it itself, so either may make the file.
constexpr const char* kMakeTable =
    "CREATE TABLE IF NOT EXISTS moz_cookies (id INTEGER PRIMARY KEY, name TEXT, value TEXT, "
    "host TEXT, path TEXT, expiry INTEGER, lastAccessed INTEGER, isSecure INTEGER, "
    "isHttpOnly INTEGER, sameSite INTEGER)";
// Files from before the engine kept the same-site policy lack its column.
constexpr const char* kAddSameSite =
    "ALTER TABLE moz_cookies ADD COLUMN sameSite INTEGER DEFAULT 0";

// Finalizes the statement when its owner leaves scope, also on an exception. sqlite3_close refuses
// to close a connection that still has statements, so they must end before it.
struct StatementEnd {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementEnd>;

// The text is that of the connection's latest error, so call this before any other SQLite call on
// db can replace it.
[[noreturn]] void fail(sqlite3* db, const std::string& what) {
  throw CookieStoreError(what + ": " + (db != nullptr ? sqlite3_errmsg(db) : "out of memory"));
}

Statement prepare(sqlite3* db, const char* sql) {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) fail(db, sql);
  return Statement(statement);
}

// NULL becomes an empty text. The text is fetched before its length because fetching may convert
// the value, and the length then counts the converted bytes. Taking the length from SQLite also
// keeps any zero bytes inside the value.
std::string text_column(sqlite3_stmt* row, int column) {
  const auto* text = sqlite3_column_text(row, column);
  if (text == nullptr) return {};
  return {reinterpret_cast<const char*>(text),
          static_cast<std::size_t>(sqlite3_column_bytes(row, column))};
}

// SQLITE_TRANSIENT makes SQLite copy the bytes, so text need not outlive the call. Indexes count
// from 1.
void bind_text(sqlite3* db, sqlite3_stmt* statement, int index, const std::string& text) {
  if (sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()),
                        SQLITE_TRANSIENT) != SQLITE_OK) {
    fail(db, "binding a value");
  }
}

// Both statements in apply number name, host and path ?1 to ?3, so this serves either.
void bind_key(sqlite3* db, sqlite3_stmt* statement, const CookieKey& key) {
  bind_text(db, statement, 1, key.name);
  bind_text(db, statement, 2, key.host);
  bind_text(db, statement, 3, key.path);
}

void step_to_end(sqlite3* db, sqlite3_stmt* statement) {
  if (sqlite3_step(statement) != SQLITE_DONE) fail(db, "writing a cookie");
  // A statement must be reset before values can be bound to it again, and apply uses its two
  // statements for many cookies.
  sqlite3_reset(statement);
  sqlite3_clear_bindings(statement);
}

// Extended result codes keep the basic code in the low byte: SQLITE_BUSY_SNAPSHOT is 517, and 517
// & 0xff is 5, SQLITE_BUSY.
bool busy(int code) {
  return (code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED;
}

}  // namespace

CookieDatabase::CookieDatabase(const std::filesystem::path& file, Access access,
                               std::chrono::milliseconds busy_wait) {
  const int flags = (access == Access::read_only ? SQLITE_OPEN_READONLY
                                                 : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) |
                    SQLITE_OPEN_NOMUTEX;
  if (sqlite3_open_v2(file.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
    // SQLite usually gives a handle even when opening fails, and it must still be closed. The
    // message belongs to that handle, so it is copied first.
    const std::string reason = db_ != nullptr ? sqlite3_errmsg(db_) : "out of memory";
    sqlite3_close(db_);
    db_ = nullptr;
    throw CookieStoreError("cannot open " + file.string() + ": " + reason);
  }
  // Set before the table is made, so that step also waits for another program's lock.
  set_busy_wait(busy_wait);
  if (access == Access::read_write) {
    try {
      run(kMakeTable);
    } catch (...) {
      // The destructor does not run for an object whose constructor throws, so the connection is
      // closed here.
      sqlite3_close(db_);
      throw;
    }
    sqlite3_exec(db_, kAddSameSite, nullptr, nullptr, nullptr);  // fails when it is there
  }
}

CookieDatabase::~CookieDatabase() {
  sqlite3_close(db_);
}

// With zero or less SQLite does not wait at all, and a locked file is reported as busy at once.
void CookieDatabase::set_busy_wait(std::chrono::milliseconds busy_wait) {
  sqlite3_busy_timeout(db_, static_cast<int>(busy_wait.count()));
}

void CookieDatabase::use_as_scratch() {
  run("PRAGMA synchronous=OFF");
  Statement mode = prepare(db_, "PRAGMA journal_mode=WAL");
  if (sqlite3_step(mode.get()) != SQLITE_ROW || text_column(mode.get(), 0) != "wal") {
    fail(db_, "cannot keep a write-ahead log");
  }
}

CookieSet CookieDatabase::read_all() {
  Statement rows = prepare(db_,
                           "SELECT name, value, host, path, expiry, isSecure, isHttpOnly, "
                           "sameSite FROM moz_cookies ORDER BY id");
  CookieSet cookies;
  int code = SQLITE_OK;
  while ((code = sqlite3_step(rows.get())) == SQLITE_ROW) {
    StoredCookie cookie;
    cookie.key = {text_column(rows.get(), 0), text_column(rows.get(), 2),
                  text_column(rows.get(), 3)};
    cookie.value = text_column(rows.get(), 1);
    cookie.expiry = sqlite3_column_int64(rows.get(), 4);
    cookie.secure = sqlite3_column_int64(rows.get(), 5);
    cookie.http_only = sqlite3_column_int64(rows.get(), 6);
    cookie.same_site = sqlite3_column_int64(rows.get(), 7);
    // Rows come in id order, so if two share a key the one with the higher id wins.
    cookies.insert_or_assign(cookie.key, std::move(cookie));
  }
  // The loop ends on any code but a row. Throwing here keeps a half-read set from being returned,
  // which changes_between would take for removed cookies.
  if (code != SQLITE_DONE) fail(db_, "cannot read the cookies");
  return cookies;
}

// All the changes are stored or none. False means a lock was in the way and nothing was written,
// so the same changes can be tried again.
bool CookieDatabase::apply(const CookieChanges& changes) {
  if (changes.empty()) return true;
  // Taking the write lock first: a transaction that began as a reader
  // could find the lock taken halfway, which waiting cannot mend.
  const int begun = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  // No transaction was opened in this case, so there is nothing to roll back.
  if (busy(begun)) return false;
  if (begun != SQLITE_OK) fail(db_, "cannot write the cookies");
  try {
    Statement remove =
        prepare(db_, "DELETE FROM moz_cookies WHERE name = ?1 AND host = ?2 AND path = ?3");
    Statement insert = prepare(db_,
                               "INSERT INTO moz_cookies (name, host, path, value, expiry, "
                               "isSecure, isHttpOnly, sameSite) VALUES (?1, ?2, ?3, ?4, ?5, "
                               "?6, ?7, ?8)");
    for (const CookieKey& key : changes.removed) {
      bind_key(db_, remove.get(), key);
      step_to_end(db_, remove.get());
    }
    for (const StoredCookie& cookie : changes.written) {
      // The table has no unique rule on name, host and path, so an insert alone would leave the
      // old row beside the new one. For a new cookie the delete simply matches nothing.
      bind_key(db_, remove.get(), cookie.key);
      step_to_end(db_, remove.get());
      bind_key(db_, insert.get(), cookie.key);
      bind_text(db_, insert.get(), 4, cookie.value);
      sqlite3_bind_int64(insert.get(), 5, cookie.expiry);
      sqlite3_bind_int64(insert.get(), 6, cookie.secure);
      sqlite3_bind_int64(insert.get(), 7, cookie.http_only);
      sqlite3_bind_int64(insert.get(), 8, cookie.same_site);
      step_to_end(db_, insert.get());
    }
    // Readers that outstay the wait keep the commit out: undone whole.
    const int committed = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    if (busy(committed)) {
      // A COMMIT that ends busy leaves the transaction open, and the next BEGIN on this connection
      // would fail.
      sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
      return false;
    }
    if (committed != SQLITE_OK) fail(db_, "cannot write the cookies");
  } catch (...) {
    // Both statements are already finalized here, and the exception holds its own copy of the
    // error text, so the rollback cannot change the message.
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
  return true;
}

// The number changes when another connection commits to the file, not through this connection's
// own writes. Compare it only with earlier values from the same object.
std::int64_t CookieDatabase::data_version() {
  Statement version = prepare(db_, "PRAGMA data_version");
  if (sqlite3_step(version.get()) != SQLITE_ROW) fail(db_, "cannot read the file's version");
  return sqlite3_column_int64(version.get(), 0);
}

void CookieDatabase::run(const char* sql) {
  char* message = nullptr;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) != SQLITE_OK) {
    const std::string reason = message != nullptr ? message : sqlite3_errmsg(db_);
    // SQLite allocates the message and leaves freeing it to the caller; reason already holds a
    // copy, and freeing null does nothing.
    sqlite3_free(message);
    throw CookieStoreError(std::string(sql) + ": " + reason);
  }
}

}  // namespace velune
