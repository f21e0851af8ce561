// A connection to an SQLite file of the cookie store, and its statements.
// Every wait and every piece of work on it ends by a deadline, so no file
// (huge, locked by another program, on a slow disk) can hold a run up.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace velune {

using CookieClock = std::chrono::steady_clock;

// The file cannot serve: it is not a cookie file, the disk is full, ...
struct CookieStoreError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The file stayed locked, or the work took, until the deadline: nothing was
// changed, and the same may be tried again.
struct CookieStoreOutOfTime : CookieStoreError {
  using CookieStoreError::CookieStoreError;
};

// When the work on one or more connections must end; movable earlier from
// any thread, to cut short what runs on another.
class CookieDeadline {
 public:
  void set(CookieClock::time_point at) { at_.store(at.time_since_epoch().count()); }
  CookieClock::time_point get() const {
    return CookieClock::time_point(CookieClock::duration(at_.load()));
  }

 private:
  std::atomic<CookieClock::rep> at_{CookieClock::time_point::max().time_since_epoch().count()};
};

class CookieStatement {
 public:
  CookieStatement(sqlite3* db, const char* sql);  // throws
  CookieStatement(const CookieStatement&) = delete;
  CookieStatement& operator=(const CookieStatement&) = delete;
  ~CookieStatement();

  void bind(int index, const std::string& text);
  void bind(int index, std::int64_t number);
  // True with a row to read, false once done. Throws.
  bool step();
  // Runs it to the end, then makes it ready to bind and run again.
  void run();
  void reset();

  std::string text(int column) const;
  std::int64_t number(int column) const;
  bool is_null(int column) const;

 private:
  sqlite3* db_;
  sqlite3_stmt* statement_ = nullptr;
};

class CookieDatabase {
 public:
  enum class Access {
    read_only,   // an existing file, never written
    read_write,  // made when missing
  };
  // Waiting for a lock and working both end at the deadline
  // (CookieStoreOutOfTime), which must outlive the connection. Throws
  // CookieStoreError (CookieStoreOutOfTime never: opening takes no lock).
  CookieDatabase(const std::filesystem::path& file, Access access, const CookieDeadline& deadline);
  CookieDatabase(const CookieDatabase&) = delete;
  CookieDatabase& operator=(const CookieDatabase&) = delete;
  ~CookieDatabase();

  void run(const char* sql);  // throws
  CookieStatement prepare(const char* sql) { return CookieStatement(db_, sql); }
  // Changes with every commit of another connection to the file.
  std::int64_t data_version();
  // Undoes the open transaction, if any, whatever the deadline.
  void roll_back();

 private:
  static int on_busy(void* self, int attempts);
  static int on_progress(void* self);

  sqlite3* db_ = nullptr;
  const CookieDeadline& deadline_;
};

// Runs statements in one transaction that writes, taking the file's write
// lock first (a transaction that began as a reader could find the lock
// taken halfway, which waiting cannot mend). Undone unless committed.
class CookieWriteTransaction {
 public:
  explicit CookieWriteTransaction(CookieDatabase& db);  // throws
  CookieWriteTransaction(const CookieWriteTransaction&) = delete;
  CookieWriteTransaction& operator=(const CookieWriteTransaction&) = delete;
  ~CookieWriteTransaction();
  void commit();  // throws; undone whole when it cannot be

 private:
  CookieDatabase& db_;
  bool open_ = true;
};

}  // namespace velune
