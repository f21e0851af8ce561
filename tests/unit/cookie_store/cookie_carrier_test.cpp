#include "cookie_store/cookie_carrier.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/cookie_files.h"
#include "support/temp_dir.h"

namespace velune {
namespace {

using std::chrono::milliseconds;
using testing_support::cookie_values;
using testing_support::engine_sets;
using testing_support::LockedCookieFile;
using testing_support::TempDir;

// Lines the carrier says, from its thread.
class Lines {
 public:
  CookieCarrier::Report report() {
    return [this](const std::string& line) {
      const std::lock_guard lock(mutex_);
      lines_.push_back(line);
    };
  }
  std::vector<std::string> said() const {
    const std::lock_guard lock(mutex_);
    return lines_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
};

template <typename Condition>
bool within(milliseconds span, Condition condition) {
  const auto end = CookieClock::now() + span;
  while (!condition()) {
    if (CookieClock::now() > end) return false;
    std::this_thread::sleep_for(milliseconds{10});
  }
  return true;
}

class CookieCarrierTest : public ::testing::Test {
 protected:
  void SetUp() override { testing_support::run_sql(shared, testing_support::kEngineCookieTable); }
  std::unique_ptr<CookieCarrier> start(milliseconds interval) {
    auto copy =
        std::make_unique<RunCookieCopy>(shared, runs, CookieClock::now() + milliseconds{200});
    return std::make_unique<CookieCarrier>(std::move(copy), lines.report(), interval);
  }
  bool shared_has(const std::string& name) const { return cookie_values(shared).contains(name); }

  TempDir folder{"velune-carrier"};
  std::filesystem::path shared = folder.path() / "cookies.sqlite";
  std::filesystem::path runs = folder.path() / "runs";
  Lines lines;
};

TEST_F(CookieCarrierTest, ChangesAreCarriedAsTheRunGoesAndAtItsEnd) {
  auto carrier = start(milliseconds{50});
  engine_sets(carrier->file(), "early", "1");
  EXPECT_TRUE(within(milliseconds{5000}, [&] { return shared_has("early"); }));
  engine_sets(carrier->file(), "last", "1");
  carrier.reset();
  EXPECT_TRUE(shared_has("last"));
  EXPECT_TRUE(std::filesystem::is_empty(runs)) << "the copy was left";
  EXPECT_EQ(lines.said(), std::vector<std::string>{});
}

// Another program holds the shared file for a while: nothing is said for a
// short wait, and what waited is carried once the file is free, though
// nothing changed since.
TEST_F(CookieCarrierTest, ACarryThatFoundTheFileLockedIsTriedAgain) {
  auto carrier = start(milliseconds{50});
  LockedCookieFile other(shared);
  engine_sets(carrier->file(), "signed-in", "yes");
  std::this_thread::sleep_for(milliseconds{300});
  EXPECT_FALSE(shared_has("signed-in"));
  other.release();
  EXPECT_TRUE(within(milliseconds{5000}, [&] { return shared_has("signed-in"); }));
  EXPECT_EQ(lines.said(), std::vector<std::string>{});
}

// The end never waits out a locked file, not even while a carry of the run
// is already waiting for it: it gives up within its bound, says what is
// lost, and leaves nothing in the runs' folder.
TEST_F(CookieCarrierTest, TheEndKeepsItsBoundWhateverHoldsTheSharedFile) {
  auto carrier = start(milliseconds{20});
  LockedCookieFile other(shared);
  engine_sets(carrier->file(), "signed-in", "yes");
  std::this_thread::sleep_for(milliseconds{100});  // a carry now waits for the file

  const auto ending = CookieClock::now();
  carrier->finish(milliseconds{100});
  EXPECT_LT(CookieClock::now() - ending, milliseconds{900});
  other.release();

  EXPECT_TRUE(std::filesystem::is_empty(runs));
  ASSERT_EQ(lines.said().size(), 1u);
  EXPECT_NE(lines.said()[0].find("could not be carried"), std::string::npos) << lines.said()[0];
  carrier.reset();  // finished already: nothing more
  EXPECT_EQ(lines.said().size(), 1u);
}

// A failure that is no lock is said once, however often the carry fails.
TEST_F(CookieCarrierTest, AFailureIsSaidOnce) {
  std::filesystem::remove(shared);
  std::filesystem::create_directory(shared);
  auto carrier = start(milliseconds{10});
  engine_sets(carrier->file(), "signed-in", "yes");
  std::this_thread::sleep_for(milliseconds{300});
  std::filesystem::remove(shared);
  EXPECT_TRUE(within(milliseconds{5000}, [&] { return shared_has("signed-in"); }));
  carrier.reset();
  const auto said = lines.said();
  ASSERT_EQ(said.size(), 1u);
  EXPECT_NE(said[0].find("tries again"), std::string::npos) << said[0];
}

}  // namespace
}  // namespace velune
