/*
 * Checks which page of a rotation each monitor shows, when it gives way to the next, and what
 * follows when pages fail. The tests of page order build a rotation with rotation_of and walk it
 * with shown, which starts a cursor by the monitor's rank and advances it with one seeded random
 * engine, so that a walk can be repeated. The remaining tests need no cursor: they put tables of
 * cases through the functions for ranks, turn times and failures.
 */
#include "screen_saver/rotation_order.h"

#include <gtest/gtest.h>

#include <set>

namespace velune {
namespace {

Rotation rotation_of(std::size_t count, RotationOrder order, RotationMonitors monitors) {
  Rotation rotation{true, order, monitors, {}};
  for (std::size_t index = 0; index < count; ++index) {
    // Each page gets an address of its own, though the walks compare indexes and not addresses.
    rotation.pages.push_back({"page-" + std::to_string(index), 5, 100});
  }
  return rotation;
}

// The pages a screen of that rank shows, one after the other.
std::vector<std::size_t> shown(const Rotation& rotation, std::size_t rank, std::size_t changes,
                               unsigned seed = 7) {
  // The same engine serves the start and each change, so its state carries over from one shuffle
  // to the next.
  std::mt19937 random(seed);
  RotationCursor cursor = start_cursor(rotation, rank, random);
  // The starting page is noted before any change, so the result holds changes + 1 indexes; with no
  // changes it is the starting page alone.
  std::vector<std::size_t> pages{page_at(cursor)};
  for (std::size_t change = 0; change < changes; ++change) {
    advance(cursor, rotation, random);
    pages.push_back(page_at(cursor));
  }
  return pages;
}

TEST(RotationOrder, ListedPagesComeInTheirOrderAndEachMonitorStartsAtItsOwn) {
  struct Case {
    const char* name;
    std::size_t pages;
    RotationMonitors monitors;
    std::size_t rank;
    std::vector<std::size_t> expected;
  };
  // With each, the start is the rank wrapped by the number of pages: rank 3 of 2 pages starts at 3
  // % 2 = 1 and goes on to 0. With same, the rank has no effect.
  const Case cases[] = {
      {"same: the first page, then around", 3, RotationMonitors::same, 0, {0, 1, 2, 0, 1}},
      {"same: another monitor shows the same", 3, RotationMonitors::same, 2, {0, 1, 2, 0, 1}},
      {"each: the primary starts at the first", 3, RotationMonitors::each, 0, {0, 1, 2, 0, 1}},
      {"each: the second monitor at the second", 3, RotationMonitors::each, 1, {1, 2, 0, 1, 2}},
      {"each: more monitors than pages wrap around", 2, RotationMonitors::each, 3, {1, 0, 1, 0, 1}},
      {"one page: it comes again (a refresh)", 1, RotationMonitors::each, 1, {0, 0, 0, 0, 0}},
  };
  for (const Case& item : cases) {
    const Rotation rotation = rotation_of(item.pages, RotationOrder::listed, item.monitors);
    EXPECT_EQ(shown(rotation, item.rank, 4), item.expected) << item.name;
  }
}

TEST(RotationOrder, ShuffledShowsEveryPageOnceACycleAndNeverOneTwiceInARow) {
  // Two pages are the tightest case: after 0, 1 the next cycle cannot be 1, 0, as page 1 would
  // then show twice in a row.
  for (const std::size_t count : {2U, 3U, 7U}) {
    // A repeat where two cycles meet depends on the shuffle; with three pages, independent
    // shuffles would give one about every third time. Many seeds make such a slip show up.
    for (unsigned seed = 0; seed < 200; ++seed) {
      const Rotation rotation = rotation_of(count, RotationOrder::shuffled, RotationMonitors::same);
      // The starting page makes up for the 1 taken off, so there are six whole cycles: 3 pages
      // give 17 changes and 18 indexes. A partial cycle would send the iterators below past the
      // end.
      const std::vector<std::size_t> pages = shown(rotation, 0, count * 6 - 1, seed);
      for (std::size_t start = 0; start < pages.size(); start += count) {
        const std::set<std::size_t> cycle(
            pages.begin() + static_cast<std::ptrdiff_t>(start),
            pages.begin() + static_cast<std::ptrdiff_t>(start + count));
        // A set drops repeats, so it reaches count only if no page came twice within the cycle.
        ASSERT_EQ(cycle.size(), count)
            << count << " pages, seed " << seed << ", cycle at " << start;
      }
      // Runs over the whole walk, so it also covers the last page of one cycle against the first
      // of the next.
      for (std::size_t index = 1; index < pages.size(); ++index) {
        ASSERT_NE(pages[index], pages[index - 1])
            << count << " pages, seed " << seed << ", change " << index;
      }
    }
  }
}

TEST(RotationOrder, ShuffledEachGivesMonitorsSeededAlikeDifferentPages) {
  const Rotation rotation = rotation_of(4, RotationOrder::shuffled, RotationMonitors::each);
  for (unsigned seed = 0; seed < 50; ++seed) {
    std::set<std::size_t> first_pages;
    // Each call of shown seeds a new engine alike, so only the rank can make the starting pages
    // differ.
    for (std::size_t rank = 0; rank < 4; ++rank)
      first_pages.insert(shown(rotation, rank, 0, seed)[0]);
    EXPECT_EQ(first_pages.size(), 4U) << "seed " << seed;
  }
  // "same" shuffled alike shows the same page on every monitor.
  const Rotation same = rotation_of(4, RotationOrder::shuffled, RotationMonitors::same);
  // Nine changes give ten pages, which reaches into the third cycle of four, so later shuffles
  // have to agree too.
  EXPECT_EQ(shown(same, 0, 9, 3), shown(same, 1, 9, 3));
}

TEST(RotationOrder, MonitorsRankPrimaryFirstThenLeftToRightTopToBottom) {
  struct Case {
    const char* name;
    std::vector<ScreenRect> monitors;
    std::optional<std::size_t> primary;
    // Ranks stand in the order the monitors were listed, not in rank order. In the case of three,
    // {2, 0, 1} means the first listed, at x 1600, comes last, the primary first and the one at x
    // 0 second.
    std::vector<std::size_t> ranks;
  };
  const Case cases[] = {
      {"side by side, the left primary", {{0, 0, 800, 600}, {800, 0, 800, 600}}, 0, {0, 1}},
      {"listed right first, the right primary", {{800, 0, 800, 600}, {0, 0, 800, 600}}, 0, {0, 1}},
      {"the right primary, listed last", {{0, 0, 800, 600}, {800, 0, 800, 600}}, 1, {1, 0}},
      {"three: primary in the middle",
       {{1600, 0, 800, 600}, {800, 0, 800, 600}, {0, 0, 800, 600}},
       1,
       {2, 0, 1}},
      {"stacked: top before bottom", {{0, 600, 800, 600}, {0, 0, 800, 600}}, std::nullopt, {1, 0}},
  };
  for (const Case& item : cases) {
    EXPECT_EQ(rotation_ranks(item.monitors, item.primary), item.ranks) << item.name;
  }
}

TEST(RotationOrder, TheNextPageLoadsAheadAndTakesOverWhenItsTimeIsUp) {
  using std::chrono::milliseconds;
  struct Case {
    const char* name;
    int seconds;
    std::optional<milliseconds> load_next_after;
    std::optional<milliseconds> change_after;
  };
  // The next page loads 4000 ms before the change, but never earlier than the start of the turn: 5
  // seconds give 5000 - 4000 = 1000, while 2 seconds give 0.
  const Case cases[] = {
      {"stays: nothing loads, nothing changes", 0, std::nullopt, std::nullopt},
      {"the smallest time: the next loads at once", 2, milliseconds{0}, milliseconds{2000}},
      {"as long as the lead: at once", 4, milliseconds{0}, milliseconds{4000}},
      {"a little longer", 5, milliseconds{1000}, milliseconds{5000}},
      {"five minutes: four seconds ahead", 300, milliseconds{296000}, milliseconds{300000}},
      {"a day", 86400, milliseconds{86396000}, milliseconds{86400000}},
  };
  for (const Case& item : cases) {
    const auto turn = page_turn(item.seconds);
    ASSERT_EQ(turn.has_value(), item.change_after.has_value()) << item.name;
    // After every other page failed, the next is tried once the whole turn
    // is over, never at once.
    const auto retry = page_turn_after_failed_round(item.seconds);
    ASSERT_EQ(retry.has_value(), item.change_after.has_value()) << item.name;
    // A page that stays has no turn, and its expected times are empty, so reading them below would
    // be undefined.
    if (!turn) continue;
    EXPECT_EQ(turn->load_next_after, *item.load_next_after) << item.name;
    EXPECT_EQ(turn->change_after, *item.change_after) << item.name;
    EXPECT_EQ(retry->load_next_after, *item.change_after) << item.name;
    EXPECT_EQ(retry->change_after, *item.change_after) << item.name;
  }
}

TEST(RotationOrder, AFailedPageIsSkippedUntilEveryPageHasFailedInTurn) {
  struct Case {
    const char* name;
    std::size_t failures;
    std::size_t pages;
    bool showing;
    AfterFailure expected;
  };
  // While failures are fewer than pages, the next is tried whether or not a page shows. Once they
  // are equal, showing decides between waiting and the default saver; a single page gets there
  // with its first failure.
  const Case cases[] = {
      {"one failure of three: the next", 1, 3, true, AfterFailure::try_next},
      {"at the start: the next", 1, 3, false, AfterFailure::try_next},
      {"every page failed, one shows: it stays", 3, 3, true, AfterFailure::wait_for_turn},
      {"every page failed, none shows: the default", 3, 3, false, AfterFailure::default_saver},
      {"the only page failed at the start", 1, 1, false, AfterFailure::default_saver},
      {"the only page's refresh failed: it stays", 1, 1, true, AfterFailure::wait_for_turn},
  };
  for (const Case& item : cases) {
    EXPECT_EQ(after_failure(item.failures, item.pages, item.showing), item.expected) << item.name;
  }
}

}  // namespace
}  // namespace velune
