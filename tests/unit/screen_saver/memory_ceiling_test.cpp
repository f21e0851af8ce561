/*
 * Checks how much memory a page may use and what happens when it uses more. The ceiling comes from
 * the machine's memory or from a setting in its place, and the response depends on how long ago
 * the page last outgrew it and on whether the default saver is already showing.
 */
#include "screen_saver/memory_ceiling.h"

#include <gtest/gtest.h>

namespace velune {
namespace {

using std::chrono::minutes;
using std::chrono::seconds;
using std::chrono::steady_clock;

TEST(PageMemoryCeiling, AnEighthOfTheMachineBetweenAFloorAndACap) {
  struct Case {
    const char* name;
    std::uint64_t machine_mib;
    std::uint64_t ceiling_mib;
  };
  // 8192 / 8 = 1024 lies between the bounds and is kept. 2048 / 8 = 256 is raised to 768, and
  // 65536 / 8 = 8192 is lowered to 3072.
  const Case cases[] = {
      {"unknown memory: the floor", 0, 768},
      {"2 GiB: the floor", 2048, 768},
      {"6 GiB: exactly the floor", 6144, 768},
      {"8 GiB", 8192, 1024},
      {"16 GiB", 16384, 2048},
      {"24 GiB: exactly the cap", 24576, 3072},
      {"64 GiB: the cap", 65536, 3072},
  };
  for (const Case& item : cases) {
    SCOPED_TRACE(item.name);
    EXPECT_EQ(page_memory_ceiling_mib(item.machine_mib), item.ceiling_mib);
  }
}

TEST(PageMemoryCeiling, ASettingOfAPositiveWholeNumberTakesThePlaceOfTheShare) {
  struct Case {
    const char* setting;
    std::uint64_t ceiling_mib;
  };
  // The machine has 16384 MiB, so 2048 means the setting was ignored. A valid setting is not held
  // to the floor: 400 and 1 are used as given. The whole text must be digits, and a number too
  // large for 64 bits counts as no setting.
  const Case cases[] = {
      {nullptr, 2048}, {"400", 400},  {"1", 1},       {"0", 2048},   {"", 2048},
      {"-5", 2048},    {"12x", 2048}, {" 400", 2048}, {"4.5", 2048}, {"99999999999999999999", 2048},
  };
  for (const Case& item : cases) {
    SCOPED_TRACE(item.setting != nullptr ? item.setting : "(unset)");
    EXPECT_EQ(chosen_page_memory_ceiling_mib(item.setting, 16384), item.ceiling_mib);
  }
}

TEST(RespondToOutgrown, AFreshCopyFirstThenTheDefaultSaverWhenItHappensAgainSoon) {
  // Read once for the whole table, so that the row at exactly ten minutes lies on the edge however
  // long the test takes.
  const auto now = steady_clock::now();
  struct Case {
    const char* name;
    std::optional<steady_clock::time_point> last;
    bool showing_default;
    bool reload_page;
    bool load_default;
    const char* line;
  };
  // A gap of 9 min 59 s still counts as again, one of exactly 10 min does not. When the default
  // saver itself outgrows its memory again there is nothing left to fall back to, so both actions
  // stay false.
  const Case cases[] = {
      {"the first time: a fresh copy", std::nullopt, false, true, false,
       "velune: the page outgrew its memory; a fresh copy takes its place"},
      {"again a minute later: the default saver", now - minutes{1}, false, false, true,
       "velune: the page outgrew its memory again; the default screen saver takes its place"},
      {"again just inside the window", now - minutes{10} + seconds{1}, false, false, true,
       "velune: the page outgrew its memory again; the default screen saver takes its place"},
      {"again after the window: a passing peak, a fresh copy", now - minutes{10}, false, true,
       false, "velune: the page outgrew its memory; a fresh copy takes its place"},
      {"the default saver, the first time: a fresh copy", std::nullopt, true, true, false,
       "velune: the default screen saver outgrew its memory; a fresh copy takes its place"},
      {"the default saver again: left as it is", now - minutes{2}, true, false, false,
       "velune: the default screen saver outgrew its memory again"},
  };
  for (const Case& item : cases) {
    SCOPED_TRACE(item.name);
    const OutgrownResponse response = respond_to_outgrown(item.last, now, item.showing_default);
    EXPECT_EQ(response.reload_page, item.reload_page);
    EXPECT_EQ(response.load_default, item.load_default);
    EXPECT_EQ(response.line, item.line);
  }
}

}  // namespace
}  // namespace velune
