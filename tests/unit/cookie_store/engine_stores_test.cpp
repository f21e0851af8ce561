#include "cookie_store/engine_stores.h"

#include <gtest/gtest.h>

#include "support/cookie_files.h"
#include "support/temp_dir.h"

namespace velune {
namespace {

using std::chrono::milliseconds;
using testing_support::first_value;
using testing_support::run_sql;

// The table as the engine makes it in a file of its own.
constexpr const char* kEngineHstsTable =
    "CREATE TABLE soup_hsts_policies (id INTEGER PRIMARY KEY, host TEXT UNIQUE, max_age INTEGER, "
    "expiry INTEGER, include_subdomains INTEGER)";
constexpr const char* kTableOfTheFile =
    "SELECT sql FROM sqlite_master WHERE name = 'soup_hsts_policies'";

CookieClock::time_point soon() {
  return CookieClock::now() + milliseconds{200};
}

class HstsStoreTest : public ::testing::Test {
 protected:
  testing_support::TempDir folder{"velune-hsts"};
  std::filesystem::path file = folder.path() / kHstsStoreName;
};

TEST_F(HstsStoreTest, AMissingStoreIsMadeWithTheEnginesOwnTable) {
  make_hsts_store(file, soon());
  EXPECT_EQ(first_value(file, kTableOfTheFile), kEngineHstsTable);
}

TEST_F(HstsStoreTest, AStoreOfTheEnginesKeepsItsTableAndPolicies) {
  run_sql(file, std::string(kEngineHstsTable) +
                    "; INSERT INTO soup_hsts_policies VALUES(NULL, 'example.test', 1, 2, 0)");
  make_hsts_store(file, soon());
  EXPECT_EQ(first_value(file, kTableOfTheFile), kEngineHstsTable);
  EXPECT_EQ(first_value(file, "SELECT host FROM soup_hsts_policies"), "example.test");
}

// Another program holding the file: the start waits no longer than its
// bound, and leaves the making to the engine.
TEST_F(HstsStoreTest, ALockedStoreHoldsTheStartNoLongerThanItsBound) {
  run_sql(file, "CREATE TABLE other (a)");
  const testing_support::LockedCookieFile other(file);
  const auto started = CookieClock::now();
  make_hsts_store(file, CookieClock::now() + milliseconds{100});
  EXPECT_LT(CookieClock::now() - started, milliseconds{1500});
}

}  // namespace
}  // namespace velune
