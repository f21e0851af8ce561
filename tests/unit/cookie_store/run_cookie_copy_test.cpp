#include "cookie_store/run_cookie_copy.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>

#include "cookie_store/cookie_bounds.h"
#include "support/cookie_files.h"
#include "support/temp_dir.h"

namespace velune {
namespace {

using testing_support::cookie_count;
using testing_support::cookie_values;
using testing_support::engine_removes;
using testing_support::engine_sets;
using testing_support::LockedCookieFile;
using testing_support::run_sql;
using testing_support::TempDir;
using Values = std::map<std::string, std::string>;  // name to value

CookieClock::time_point soon() {
  return CookieClock::now() + std::chrono::milliseconds{200};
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
    run_sql(shared, testing_support::kEngineCookieTable);
    for (const char* name : {"a", "b", "c"}) engine_sets(shared, name, "1");
  }
  std::unique_ptr<RunCookieCopy> start_run() {
    return std::make_unique<RunCookieCopy>(shared, runs, soon());
  }
  // A carry with time to spare: these tests ask what is carried (the tests
  // of the deadline set their own), and a sanitised build on a busy machine
  // takes longer than a run's bound to trim a flood.
  static void carry(RunCookieCopy& run) {
    run.deadline().set(CookieClock::now() + std::chrono::seconds{10});
    run.carry_changes();
  }

  TempDir folder{"velune-cookies"};
  std::filesystem::path shared = folder.path() / "cookies.sqlite";
  std::filesystem::path runs = folder.path() / "runs";
};

// Each run changes cookies of its own; neither undoes the other's, and
// what each removed stays removed.
TEST_F(RunCookieCopyTest, TwoRunsCarryTheirOwnChangesIntoTheSharedFile) {
  RunCookieCopy first(shared, runs, soon());
  RunCookieCopy second(shared, runs, soon());
  EXPECT_EQ(cookie_values(first.file()), (Values{{"a", "1"}, {"b", "1"}, {"c", "1"}}));
  EXPECT_FALSE(first.start_shortfall());

  engine_sets(first.file(), "a", "2");
  engine_removes(first.file(), "c");
  engine_sets(second.file(), "b", "2");
  engine_sets(second.file(), "d", "1");
  carry(first);
  carry(second);
  EXPECT_EQ(cookie_values(shared), (Values{{"a", "2"}, {"b", "2"}, {"d", "1"}}));

  // A later change to a cookie both have: the later carry wins.
  engine_sets(second.file(), "a", "3");
  carry(second);
  carry(first);
  EXPECT_EQ(cookie_values(shared).at("a"), "3");
}

// What another program (or a later forgetting of the website data) removes
// from the shared file between two carries stays removed: a run carries
// only the cookies its own engine changed.
TEST_F(RunCookieCopyTest, ARemovalInTheSharedFileBetweenCarriesIsNotUndone) {
  const auto run = start_run();
  engine_sets(run->file(), "a", "2");
  carry(*run);
  run_sql(shared, "DELETE FROM moz_cookies");
  engine_sets(run->file(), "b", "2");
  carry(*run);
  EXPECT_EQ(cookie_values(shared), (Values{{"b", "2"}}));
}

// A run whose engine changed nothing never waits for the shared file, even
// one that another program keeps locked.
TEST_F(RunCookieCopyTest, ARunThatChangedNothingCarriesNothing) {
  const auto run = start_run();
  engine_sets(run->file(), "a", "1");  // removed and written again, the same
  carry(*run);
  const LockedCookieFile other(shared);
  run->deadline().set(CookieClock::now());
  EXPECT_NO_THROW(run->carry_changes());
}

// A shared file locked by another program: the start reads what it can by
// its deadline (here nothing) and says so; the run's changes wait, tried
// again until the file is free, then carried whole, with nothing lost
// even when nothing changed since the failed try.
TEST_F(RunCookieCopyTest, ALockedSharedFileDelaysNothingAndLosesNoChange) {
  std::unique_ptr<RunCookieCopy> run;
  {
    const LockedCookieFile other(shared);
    const auto started = CookieClock::now();
    run = start_run();
    EXPECT_LT(CookieClock::now() - started, std::chrono::seconds{2}) << "the start waited";
    ASSERT_TRUE(run->start_shortfall());
    EXPECT_NE(run->start_shortfall()->find("could not be read (database is locked)"),
              std::string::npos)
        << *run->start_shortfall();
    EXPECT_EQ(cookie_values(run->file()), Values{});

    engine_sets(run->file(), "signed-in", "yes");
    run->deadline().set(CookieClock::now() + std::chrono::milliseconds{50});
    EXPECT_THROW(run->carry_changes(), CookieStoreOutOfTime);
  }
  carry(*run);
  EXPECT_EQ(cookie_values(shared),
            (Values{{"a", "1"}, {"b", "1"}, {"c", "1"}, {"signed-in", "yes"}}));
}

// A carry that fails, at opening the shared file or while it writes to it,
// is tried again in full by the next carry, though nothing changed since.
TEST_F(RunCookieCopyTest, AFailedCarryIsTriedAgainWithTheSameChanges) {
  const auto run = start_run();
  engine_sets(run->file(), "signed-in", "yes");
  std::filesystem::remove(shared);
  std::filesystem::create_directory(shared);  // no file to open
  EXPECT_THROW(carry(*run), CookieStoreError);
  std::filesystem::remove(shared);
  carry(*run);
  EXPECT_EQ(cookie_values(shared), (Values{{"signed-in", "yes"}}));

  engine_sets(run->file(), "signed-in", "again");
  {
    const LockedCookieFile other(shared);
    run->deadline().set(CookieClock::now() + std::chrono::milliseconds{50});
    EXPECT_THROW(run->carry_changes(), CookieStoreOutOfTime);
  }
  carry(*run);
  EXPECT_EQ(cookie_values(shared), (Values{{"signed-in", "again"}}));
}

// A run that was killed leaves its copy: the next run removes it, and
// leaves a live run's copy alone. The copy goes with its run.
TEST_F(RunCookieCopyTest, CopiesOfEndedRunsAreRemovedAndThoseOfLiveRunsKept) {
  std::filesystem::create_directories(runs);
  for (const char* file : {"99-1.lock", "99-1.sqlite", "99-1.sqlite-wal", "99-1.sqlite-shm"}) {
    std::ofstream(runs / file) << "left";
  }
  auto live = start_run();
  const std::size_t live_files = files_in(runs);
  EXPECT_FALSE(std::filesystem::exists(runs / "99-1.sqlite"));
  EXPECT_FALSE(std::filesystem::exists(runs / "99-1.lock"));

  const auto next = start_run();
  EXPECT_TRUE(std::filesystem::exists(live->file()));
  EXPECT_GT(files_in(runs), live_files);
  live.reset();
  EXPECT_EQ(files_in(runs), live_files);
}

// The copy's folder, or a file in it, in the hands of a link: nothing
// outside the folder is removed, whatever the names say.
TEST_F(RunCookieCopyTest, NoLinkLeadsTheCleanupOutOfItsFolder) {
  const std::filesystem::path elsewhere = folder.path() / "elsewhere";
  std::filesystem::create_directories(elsewhere);
  const char* others[] = {"9-9.lock", "9-9.sqlite", "9-9.sqlite-wal", "notes.sqlite"};
  for (const char* file : others) std::ofstream(elsewhere / file) << "someone else's";

  // The folder itself a link: no copy is made there, and nothing removed.
  std::filesystem::create_directory_symlink(elsewhere, runs);
  EXPECT_THROW(start_run(), CookieStoreError);
  for (const char* file : others) EXPECT_TRUE(std::filesystem::exists(elsewhere / file)) << file;

  // Links inside the folder, in an ended run's names: the links go, what
  // they point at stays.
  std::filesystem::remove(runs);
  std::filesystem::create_directories(runs);
  std::ofstream(runs / "8-8.lock") << "";
  std::filesystem::create_symlink(elsewhere / "9-9.sqlite", runs / "8-8.sqlite");
  std::filesystem::create_symlink(elsewhere / "9-9.lock", runs / "7-7.lock");
  const auto run = start_run();
  EXPECT_FALSE(std::filesystem::is_symlink(runs / "8-8.sqlite"));
  for (const char* file : others) EXPECT_TRUE(std::filesystem::exists(elsewhere / file)) << file;
}

TEST_F(RunCookieCopyTest, AFileFromBeforeSameSitePoliciesIsCopiedAndCarriedInto) {
  std::filesystem::remove(shared);
  run_sql(shared,
          "CREATE TABLE moz_cookies (id INTEGER PRIMARY KEY, name TEXT, value TEXT, host TEXT, "
          "path TEXT, expiry INTEGER, lastAccessed INTEGER, isSecure INTEGER, isHttpOnly "
          "INTEGER); INSERT INTO moz_cookies VALUES(NULL, 'old', '1', 'example.test', '/', "
          "2000000000, NULL, 0, 0);");
  const auto run = start_run();
  EXPECT_EQ(cookie_values(run->file()), (Values{{"old", "1"}}));
  engine_sets(run->file(), "new", "1");
  carry(*run);
  EXPECT_EQ(cookie_values(shared), (Values{{"old", "1"}, {"new", "1"}}));
}

TEST_F(RunCookieCopyTest, ASharedFileThatIsNoDatabaseLeavesTheCopyEmptyAndSaysSo) {
  std::filesystem::remove(shared);
  std::ofstream(shared) << "not a database, only text that is long enough to be read as one";
  const auto run = start_run();
  ASSERT_TRUE(run->start_shortfall());
  EXPECT_NE(run->start_shortfall()->find("not a database"), std::string::npos)
      << *run->start_shortfall();
  EXPECT_EQ(cookie_values(run->file()), Values{});
  engine_sets(run->file(), "a", "2");
  EXPECT_THROW(carry(*run), CookieStoreError);
}

// A store grown large (by another program, or before its bounds) costs a
// start what the bounds keep: the newest cookies, one per key, none too
// large for the store.
TEST_F(RunCookieCopyTest, TheCopyHoldsTheNewestCookiesWithinTheBounds) {
  testing_support::add_cookies_of_other_sites(shared, 2 * kMostCookies);
  engine_sets(shared, "too-large", std::string(kLargestCookieBytes, 'x'));
  engine_sets(shared, "newest", "1");
  // A second row of one key (another program's doing): the later wins.
  run_sql(shared,
          "INSERT INTO moz_cookies VALUES(NULL, 'newest', 'the later row', 'example.test', '/', "
          "2000000000, NULL, 0, 0, 0)");
  const auto run = start_run();
  const Values copied = cookie_values(run->file());
  EXPECT_EQ(copied.size(), kMostCookies - 2);  // the large one and the twin left out
  EXPECT_EQ(copied.at("newest"), "the later row");
  EXPECT_FALSE(copied.contains("too-large"));
  EXPECT_FALSE(copied.contains("a")) << "older than the newest " << kMostCookies;
  EXPECT_TRUE(copied.contains("c" + std::to_string(2 * kMostCookies - 1)));
}

// What a page sets without end stays within the bounds, in the copy (so the
// disk is not filled while the run lasts) and in the shared file (so no
// later start grows): the oldest go first, and one host's flood pushes out
// only that host's cookies.
TEST_F(RunCookieCopyTest, APageThatSetsCookiesWithoutEndIsKeptWithinTheBounds) {
  testing_support::add_cookies_of_other_sites(shared, kMostCookies);
  const auto run = start_run();
  engine_sets(run->file(), "too-large", std::string(kLargestCookieBytes, 'x'));
  engine_sets(run->file(), "x", std::string(kLargestCookieBytes - 1, 'x'));
  EXPECT_FALSE(cookie_values(run->file()).contains("too-large"));
  EXPECT_TRUE(cookie_values(run->file()).contains("x"));
  // 4000 cookies on 200 other hosts and 400 on one, all in one go (no
  // carry between), as a loop of a page's script would write them.
  std::string flood = "BEGIN;";
  for (int number = 0; number < 4000; ++number) {
    flood += "INSERT INTO moz_cookies VALUES(NULL, 'f" + std::to_string(number) + "', '1', 'h" +
             std::to_string(number % 200) + ".example', '/', 2000000000, NULL, 0, 0, 0);";
  }
  for (int number = 0; number < 400; ++number) {
    flood += "INSERT INTO moz_cookies VALUES(NULL, 'g" + std::to_string(number) +
             "', '1', 'greedy.example', '/', 2000000000, NULL, 0, 0, 0);";
  }
  run_sql(run->file(), flood + "COMMIT;");
  EXPECT_EQ(cookie_count(run->file()), kMostCookies);
  carry(*run);
  EXPECT_EQ(cookie_count(shared), kMostCookies);
  EXPECT_EQ(cookie_count(shared, "greedy.example"), kMostCookiesOfAHost);
  const Values kept = cookie_values(shared);
  for (const char* name : {"g399", "f3999"}) EXPECT_TRUE(kept.contains(name)) << name;
  for (const char* name : {"g0", "c0", "x", "too-large"}) EXPECT_FALSE(kept.contains(name)) << name;

  // The flood over, a cookie written since stays, and the oldest of the
  // others make room.
  engine_sets(run->file(), "signed-in", "yes", "dashboard.example");
  carry(*run);
  EXPECT_EQ(cookie_values(shared).at("signed-in"), "yes");
  EXPECT_EQ(cookie_count(shared), kMostCookies);
}

}  // namespace
}  // namespace velune
