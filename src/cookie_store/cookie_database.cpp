#include "cookie_store/cookie_database.h"

#include <sqlite3.h>

#include <algorithm>
#include <thread>

namespace velune {

namespace {

// How often work checks the deadline, in the engine's steps (each well
// under a microsecond).
constexpr int kStepsBetweenChecks = 1000;
constexpr auto kLongestNap = std::chrono::milliseconds{5};

// What went wrong, in SQLite's words (the statement is the program's own
// business).
[[noreturn]] void fail(sqlite3* db, int code) {
  const std::string reason = db != nullptr ? sqlite3_errmsg(db) : "out of memory";
  switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      throw CookieStoreOutOfTime(reason);
    case SQLITE_INTERRUPT:
      throw CookieStoreOutOfTime("it took too long");
    default:
      throw CookieStoreError(reason);
  }
}

}  // namespace

CookieStatement::CookieStatement(sqlite3* db, const char* sql) : db_(db) {
  if (const int code = sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr); code != SQLITE_OK) {
    sqlite3_finalize(statement_);
    fail(db, code);
  }
}

CookieStatement::~CookieStatement() {
  sqlite3_finalize(statement_);
}

void CookieStatement::bind(int index, const std::string& text) {
  if (const int code = sqlite3_bind_text(statement_, index, text.data(),
                                         static_cast<int>(text.size()), SQLITE_TRANSIENT);
      code != SQLITE_OK) {
    fail(db_, code);
  }
}

void CookieStatement::bind(int index, std::int64_t number) {
  if (const int code = sqlite3_bind_int64(statement_, index, number); code != SQLITE_OK) {
    fail(db_, code);
  }
}

bool CookieStatement::step() {
  const int code = sqlite3_step(statement_);
  if (code == SQLITE_ROW) return true;
  if (code == SQLITE_DONE) return false;
  sqlite3_reset(statement_);
  fail(db_, code);
}

void CookieStatement::run() {
  while (step()) {
  }
  reset();
}

void CookieStatement::reset() {
  sqlite3_reset(statement_);
  sqlite3_clear_bindings(statement_);
}

std::string CookieStatement::text(int column) const {
  const auto* chars = sqlite3_column_text(statement_, column);
  if (chars == nullptr) return {};
  return {reinterpret_cast<const char*>(chars),
          static_cast<std::size_t>(sqlite3_column_bytes(statement_, column))};
}

std::int64_t CookieStatement::number(int column) const {
  return sqlite3_column_int64(statement_, column);
}

bool CookieStatement::is_null(int column) const {
  return sqlite3_column_type(statement_, column) == SQLITE_NULL;
}

CookieDatabase::CookieDatabase(const std::filesystem::path& file, Access access,
                               const CookieDeadline& deadline)
    : deadline_(deadline) {
  const int flags = (access == Access::read_only ? SQLITE_OPEN_READONLY
                                                 : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) |
                    SQLITE_OPEN_NOMUTEX;
  if (sqlite3_open_v2(file.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
    const std::string reason = db_ != nullptr ? sqlite3_errmsg(db_) : "out of memory";
    sqlite3_close(db_);
    throw CookieStoreError("cannot open " + file.string() + ": " + reason);
  }
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_handler(db_, &CookieDatabase::on_busy, this);
  sqlite3_progress_handler(db_, kStepsBetweenChecks, &CookieDatabase::on_progress, this);
}

CookieDatabase::~CookieDatabase() {
  sqlite3_close(db_);
}

int CookieDatabase::on_busy(void* self, int) {
  const auto deadline = static_cast<const CookieDatabase*>(self)->deadline_.get();
  const auto now = CookieClock::now();
  if (now >= deadline) return 0;
  std::this_thread::sleep_for(std::min<CookieClock::duration>(kLongestNap, deadline - now));
  return 1;
}

int CookieDatabase::on_progress(void* self) {
  return CookieClock::now() >= static_cast<const CookieDatabase*>(self)->deadline_.get() ? 1 : 0;
}

void CookieDatabase::run(const char* sql) {
  if (const int code = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); code != SQLITE_OK) {
    fail(db_, code);
  }
}

void CookieDatabase::roll_back() {
  if (sqlite3_get_autocommit(db_) != 0) return;  // none open, or undone already
  // Past the deadline the progress check would cut the undoing short too,
  // leaving the write lock held: it is left out meanwhile.
  sqlite3_progress_handler(db_, 0, nullptr, nullptr);
  sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_progress_handler(db_, kStepsBetweenChecks, &CookieDatabase::on_progress, this);
}

std::int64_t CookieDatabase::data_version() {
  CookieStatement version = prepare("PRAGMA data_version");
  if (!version.step()) throw CookieStoreError("cannot read the file's version");
  return version.number(0);
}

CookieWriteTransaction::CookieWriteTransaction(CookieDatabase& db) : db_(db) {
  db_.run("BEGIN IMMEDIATE");
}

CookieWriteTransaction::~CookieWriteTransaction() {
  if (open_) db_.roll_back();
}

void CookieWriteTransaction::commit() {
  // Readers that outstay the deadline keep the commit out: undone whole by
  // the destructor.
  db_.run("COMMIT");
  open_ = false;
}

}  // namespace velune
