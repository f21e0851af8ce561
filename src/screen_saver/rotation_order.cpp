#include "screen_saver/rotation_order.h"

#include <algorithm>
#include <numeric>
#include <utility>

namespace velune {

namespace {

// How long before a change the next page starts loading: what most pages
// take to be ready, even on a busy machine. A page loaded ahead waits
// without drawing, but its process and timers still cost; one that takes
// longer simply takes over later, once ready.
constexpr std::chrono::seconds kLoadAhead{4};

std::vector<std::size_t> shuffled_cycle(std::size_t count, std::mt19937& random) {
  std::vector<std::size_t> cycle(count);
  std::iota(cycle.begin(), cycle.end(), std::size_t{0});
  std::shuffle(cycle.begin(), cycle.end(), random);
  return cycle;
}

}  // namespace

RotationCursor start_cursor(const Rotation& rotation, std::size_t rank, std::mt19937& random) {
  const std::size_t count = rotation.pages.size();
  RotationCursor cursor;
  if (count == 0) return cursor;
  if (rotation.order == RotationOrder::shuffled) {
    cursor.cycle = shuffled_cycle(count, random);
  } else {
    cursor.cycle.resize(count);
    std::iota(cursor.cycle.begin(), cursor.cycle.end(), std::size_t{0});
  }
  // Each screen's cycle starts at its own page and still holds every page
  // once.
  if (rotation.monitors == RotationMonitors::each) {
    // With 3 pages, rank 4 starts at place 1, so a cycle 2, 0, 1 becomes 0, 1, 2. The modulo lets
    // there be more screens than pages.
    std::rotate(cursor.cycle.begin(),
                cursor.cycle.begin() + static_cast<std::ptrdiff_t>(rank % count),
                cursor.cycle.end());
  }
  return cursor;
}

std::size_t page_at(const RotationCursor& cursor) {
  // For an empty cycle the 0 is no valid index; callers must check that the rotation has pages.
  return cursor.cycle.empty() ? 0 : cursor.cycle[cursor.position];
}

void advance(RotationCursor& cursor, const Rotation& rotation, std::mt19937& random) {
  if (cursor.cycle.empty()) return;
  if (++cursor.position < cursor.cycle.size()) return;
  cursor.position = 0;
  // A single page cannot avoid following itself, and the distribution below would get the invalid
  // range 1 to 0.
  if (rotation.order != RotationOrder::shuffled || cursor.cycle.size() < 2) return;
  // Read before the new cycle overwrites the old one.
  const std::size_t last = cursor.cycle.back();
  cursor.cycle = shuffled_cycle(cursor.cycle.size(), random);
  if (cursor.cycle.front() == last) {
    // Starting at 1 leaves out the front itself. Each page occurs once in the cycle, so whichever
    // is swapped in differs from the last one shown.
    std::uniform_int_distribution<std::size_t> other(1, cursor.cycle.size() - 1);
    std::swap(cursor.cycle.front(), cursor.cycle[other(random)]);
  }
}

std::vector<std::size_t> rotation_ranks(const std::vector<ScreenRect>& monitors,
                                        std::optional<std::size_t> primary) {
  std::vector<std::size_t> order(monitors.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    // The primary sorts before the others, and comparing it with itself gives false, as the sort
    // requires. Without a primary, position alone decides.
    if (primary && (a == *primary || b == *primary)) return a == *primary && b != *primary;
    return std::pair(monitors[a].x, monitors[a].y) < std::pair(monitors[b].x, monitors[b].y);
  });
  std::vector<std::size_t> ranks(monitors.size());
  // Turns the sorted list into its inverse, from monitor to rank: with monitors 0, 1, 2 from left
  // to right and 2 as primary, order is 2, 0, 1 and ranks becomes 1, 2, 0.
  for (std::size_t rank = 0; rank < order.size(); ++rank) ranks[order[rank]] = rank;
  return ranks;
}

std::optional<PageTurn> page_turn(int seconds) {
  if (seconds <= 0) return std::nullopt;
  const std::chrono::milliseconds time = std::chrono::seconds(seconds);
  // 30 seconds gives loading after 26000 ms and the change after 30000; 3 seconds would give -1000
  // ms, so loading starts at 0.
  return PageTurn{std::max(time - kLoadAhead, std::chrono::milliseconds{0}), time};
}

std::optional<PageTurn> page_turn_after_failed_round(int seconds) {
  const auto turn = page_turn(seconds);
  if (!turn) return std::nullopt;
  return PageTurn{turn->change_after, turn->change_after};
}

AfterFailure after_failure(std::size_t failures_in_a_row, std::size_t page_count,
                           bool showing_a_page) {
  // With 3 pages, the first and second failure try the next page and the third ends the round. The
  // caller must reset the count once a page succeeds.
  if (failures_in_a_row < page_count) return AfterFailure::try_next;
  return showing_a_page ? AfterFailure::wait_for_turn : AfterFailure::default_saver;
}

namespace {

// What befell the page, as the lines say it.
std::string what_befell(PageTrouble trouble) {
  switch (trouble) {
    case PageTrouble::not_ready_in_time:
      return "was not ready within " + std::to_string(kReadyBound.count()) + " s";
    case PageTrouble::load_failed:
      return "could not be loaded";
    case PageTrouble::page_process_gone:
      return "lost its web process";
    case PageTrouble::memory_exceeded:
      return "outgrew its memory";
  }
  return {};
}

}  // namespace

std::string skipped_line(PageTrouble trouble) {
  return "velune: a page of the rotation " + what_befell(trouble) + "; it is skipped";
}

std::string shown_page_failed_line(PageTrouble trouble, bool next_ready) {
  return "velune: the page of the rotation on screen " + what_befell(trouble) +
         (next_ready ? "; the next page takes its place"
                     : "; the default screen saver shows until the next page is ready");
}

}  // namespace velune
