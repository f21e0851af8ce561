/*
 * Runs RunCookieCopy on real SQLite files in a temporary folder. A test opens one or more copies
 * of a shared file, edits a copy with plain SQL as the engine would, then calls carry_changes or
 * lets the copy go out of scope. The result is read back through a connection of its own, so the
 * checks see what reached the file and not what a RunCookieCopy object believes. The order of
 * edits and carries is what most of the tests are about, so statements in them cannot be swapped
 * freely.
 */
#include "cookie_store/run_cookie_copy.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/file.h>

#include <fstream>
#include <map>
#include <optional>
#include <string>

#include "support/temp_dir.h"

namespace velune {
namespace {

using testing_support::TempDir;
using Values = std::map<std::string, std::string>;  // name to value

// With no time to wait, a carry into a locked file gives its answer at once and does not hold up
// the test.
constexpr std::chrono::milliseconds kNoWait{0};
// sameSite comes last here; the test of an older shared file creates the same table without it.
constexpr const char* kEngineTable =
    "CREATE TABLE moz_cookies (id INTEGER PRIMARY KEY, name TEXT, value TEXT, host TEXT, "
    "path TEXT, expiry INTEGER, lastAccessed INTEGER, isSecure INTEGER, isHttpOnly INTEGER, "
    "sameSite INTEGER)";

// Runs statements on a file as another program would, without waiting.
void run_sql(const std::filesystem::path& file, const std::string& sql) {
  // sqlite3_open creates a missing file, which is how the shared file comes to exist in the first
  // place.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  char* message = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message), SQLITE_OK)
      << (message != nullptr ? message : "");
  sqlite3_free(message);
  sqlite3_close(db);
}

// What the engine's jar does on a change: it removes the cookie by name
// and host, then inserts it again.
void engine_sets(const std::filesystem::path& file, const std::string& name,
                 const std::string& value) {
  // Name and value go into the SQL text as they are, so they must not contain a single quote. All
  // ten columns are given, so the statement fails on a table that lacks sameSite.
  run_sql(file, "DELETE FROM moz_cookies WHERE name='" + name +
                    "' AND host='example.test'; INSERT INTO moz_cookies VALUES(NULL, '" + name +
                    "', '" + value + "', 'example.test', '/', 2000000000, NULL, 0, 1, 0);");
}

void engine_removes(const std::filesystem::path& file, const std::string& name) {
  run_sql(file, "DELETE FROM moz_cookies WHERE name='" + name + "' AND host='example.test';");
}

// Gives an empty map when the file cannot be opened or has no cookie table, so the caller's
// comparison fails with a readable difference. Of two rows with the same name, the one with the
// higher id stays.
Values values_in(const std::filesystem::path& file) {
  Values values;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* rows = nullptr;
    sqlite3_prepare_v2(db, "SELECT name, value FROM moz_cookies ORDER BY id", -1, &rows, nullptr);
    while (rows != nullptr && sqlite3_step(rows) == SQLITE_ROW) {
      values[reinterpret_cast<const char*>(sqlite3_column_text(rows, 0))] =
          reinterpret_cast<const char*>(sqlite3_column_text(rows, 1));
    }
    sqlite3_finalize(rows);
  }
  // Also needed after a failed open, since SQLite usually hands out a handle even then.
  sqlite3_close(db);
  return values;
}

// Counts direct entries only. The iterator throws when the folder does not exist, so a result of 0
// also shows that the folder is there.
std::size_t files_in(const std::filesystem::path& folder) {
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++count;
  return count;
}

class RunCookieCopyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    run_sql(shared, std::string(kEngineTable) + ";");
    for (const char* name : {"a", "b", "c"}) engine_sets(shared, name, "1");
  }
  // Must stay the first member: members are initialized in order of declaration, and both paths
  // below are built from it.
  TempDir folder{"velune-cookies"};
  std::filesystem::path shared = folder.path() / "cookies.sqlite";
  // Only a path at this point. Most tests hand it over without creating the folder.
  std::filesystem::path runs = folder.path() / "runs";
};

// Each run changes cookies of its own; neither undoes the other's, and
// what each removed stays removed.
TEST_F(RunCookieCopyTest, TwoRunsCarryTheirOwnChangesIntoTheSharedFile) {
  RunCookieCopy first(shared, runs);
  // Opened before any edit, so both copies start from the same three cookies.
  RunCookieCopy second(shared, runs);
  EXPECT_EQ(values_in(first.file()), (Values{{"a", "1"}, {"b", "1"}, {"c", "1"}}));

  engine_sets(first.file(), "a", "2");
  engine_removes(first.file(), "c");
  engine_sets(second.file(), "b", "2");
  engine_sets(second.file(), "d", "1");
  EXPECT_TRUE(first.carry_changes(kNoWait));
  // The second copy still holds a=1 and c=1 from its start. Carrying it whole would undo the first
  // run's work, so only its own changes, b=2 and d=1, may reach the shared file.
  EXPECT_TRUE(second.carry_changes(kNoWait));
  EXPECT_EQ(values_in(shared), (Values{{"a", "2"}, {"b", "2"}, {"d", "1"}}));

  // A later change to a cookie both have: the later carry wins.
  engine_sets(second.file(), "a", "3");
  EXPECT_TRUE(second.carry_changes(kNoWait));
  // The first copy still holds a=2, but it carried that value earlier and has not changed it
  // since, so the 3 stays.
  EXPECT_TRUE(first.carry_changes(kNoWait));
  EXPECT_EQ(values_in(shared).at("a"), "3");
}

TEST_F(RunCookieCopyTest, ALockedSharedFileKeepsTheChangesForTheNextCarry) {
  RunCookieCopy run(shared, runs);
  engine_sets(run.file(), "a", "2");
  {
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(shared.c_str(), &other), SQLITE_OK);
    // An exclusive transaction takes its lock at once, before any statement writes, so the carry
    // below meets a locked file.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_FALSE(run.carry_changes(kNoWait));
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
  }
  EXPECT_EQ(values_in(shared).at("a"), "1");
  // Nothing new in the copy since: still carried.
  EXPECT_TRUE(run.carry_changes(kNoWait));
  EXPECT_EQ(values_in(shared).at("a"), "2");
}

TEST_F(RunCookieCopyTest, TheEndOfARunCarriesItsLastChangesAndRemovesItsCopy) {
  {
    // The inner scope ends the run. No carry is asked for, so it is the destructor that must bring
    // "e" into the shared file.
    RunCookieCopy run(shared, runs);
    engine_sets(run.file(), "e", "1");
  }
  EXPECT_EQ(values_in(shared).at("e"), "1");
  EXPECT_EQ(files_in(runs), 0u);
}

// A run that was killed leaves its copy: the next run removes it, and
// leaves a live run's copy alone.
TEST_F(RunCookieCopyTest, CopiesOfEndedRunsAreRemovedAndThoseOfLiveRunsKept) {
  // The leftovers are written before any RunCookieCopy exists, so the test has to make the folder
  // itself.
  std::filesystem::create_directories(runs);
  for (const char* file : {"99-1.lock", "99-1.sqlite", "99-1.sqlite-wal", "99-1.sqlite-shm"}) {
    std::ofstream(runs / file) << "left";
  }
  RunCookieCopy live(shared, runs);
  // Counted once the leftovers are gone, so the number covers the live run's files. If the next
  // run replaced them with its own, the count would stay equal and the last check would fail.
  const std::size_t live_files = files_in(runs);
  EXPECT_FALSE(std::filesystem::exists(runs / "99-1.sqlite"));
  EXPECT_FALSE(std::filesystem::exists(runs / "99-1.lock"));

  RunCookieCopy next(shared, runs);
  EXPECT_TRUE(std::filesystem::exists(live.file()));
  EXPECT_GT(files_in(runs), live_files);
}

TEST_F(RunCookieCopyTest, AFileFromBeforeSameSitePoliciesIsCarriedInto) {
  // SetUp has already made this file with the newer table, and a second CREATE TABLE of the same
  // name would fail.
  std::filesystem::remove(shared);
  run_sql(shared,
          "CREATE TABLE moz_cookies (id INTEGER PRIMARY KEY, name TEXT, value TEXT, host TEXT, "
          "path TEXT, expiry INTEGER, lastAccessed INTEGER, isSecure INTEGER, isHttpOnly "
          "INTEGER); INSERT INTO moz_cookies VALUES(NULL, 'old', '1', 'example.test', '/', "
          "2000000000, NULL, 0, 0);");
  RunCookieCopy run(shared, runs);
  EXPECT_EQ(values_in(run.file()), (Values{{"old", "1"}}));
  // This inserts ten values, so the copy must have a sameSite column although the shared file has
  // none. The carry then has to write into the nine-column table.
  engine_sets(run.file(), "new", "1");
  EXPECT_TRUE(run.carry_changes(kNoWait));
  EXPECT_EQ(values_in(shared), (Values{{"old", "1"}, {"new", "1"}}));
}

TEST_F(RunCookieCopyTest, ASharedFileThatIsNoDatabaseStopsTheCopyAndLeavesNothing) {
  std::filesystem::remove(shared);
  std::ofstream(shared) << "not a database, only text that is long enough to be read as one";
  // The copy fails in the constructor, so no destructor of the object runs afterwards; whatever
  // was put into the folder by then must be cleared before the exception leaves.
  EXPECT_THROW(RunCookieCopy(shared, runs), CookieStoreError);
  EXPECT_EQ(files_in(runs), 0u);
}

}  // namespace
}  // namespace velune
