// The rotation's decisions apart from any window: which page each screen
// shows next, when the next one loads and takes over, and what a page that
// fails leads to.
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "screen_saver/page_fallback.h"
#include "screen_saver/screen_cover.h"
#include "settings/rotation.h"

namespace velune {

// How long a new page takes to fade in over the one it replaces: long
// enough to read as a cross-fade rather than a cut, short enough that a
// dashboard is not half there for long.
inline constexpr std::chrono::milliseconds kFadeTime{1000};

// Where one screen is in the rotation: the order of the pages in this
// cycle (indices into the rotation's pages) and the place in it.
struct RotationCursor {
  std::vector<std::size_t> cycle;
  std::size_t position = 0;
};

// The cursor of the screen with that rank (see rotation_ranks). "same":
// every screen starts at the first page; "each": screen k at page k (modulo
// the number of pages). Shuffled, the first cycle is drawn from `random`:
// screens given engines seeded alike share it, so "each" still gives them
// different pages. A rotation without pages gives an empty cycle.
RotationCursor start_cursor(const Rotation& rotation, std::size_t rank, std::mt19937& random);

// The page the cursor is at (an index into the rotation's pages).
std::size_t page_at(const RotationCursor& cursor);

// Moves to the next page. At the end of a cycle a listed rotation starts
// again; a shuffled one draws a new order, every page once, never starting
// with the page the last cycle ended with (two or more pages).
void advance(RotationCursor& cursor, const Rotation& rotation, std::mt19937& random);

// The rank of each monitor, in the given order: the primary first, then
// the others left to right, top to bottom.
std::vector<std::size_t> rotation_ranks(const std::vector<ScreenRect>& monitors,
                                        std::optional<std::size_t> primary);

// When, counted from the moment a page is fully shown, the next one starts
// loading off screen and when it takes over (once it is ready, if that is
// later). A page's time counts from the end of its fade. The next page
// loads a few seconds ahead, so that it is ready in time; after a page
// with a shorter time it loads at once. Nothing for a page that stays (0
// seconds).
struct PageTurn {
  std::chrono::milliseconds load_next_after{0};
  std::chrono::milliseconds change_after{0};
};
std::optional<PageTurn> page_turn(int seconds);

// The same when every other page has just failed in turn: the page on
// screen stays for another whole turn before the next page is tried, so
// that pages that keep failing (a network that is down) are tried once a
// turn, not again and again as fast as they fail.
std::optional<PageTurn> page_turn_after_failed_round(int seconds);

// What follows a page of the rotation that failed before it was shown.
enum class AfterFailure {
  try_next,       // load the next page at once, the current one staying
  wait_for_turn,  // every page failed in turn: try again at the next change
  default_saver,  // no page of the rotation shows and every page failed: the
                  // default saver, and every page again after kRoundAgainAfter
};
AfterFailure after_failure(std::size_t failures_in_a_row, std::size_t page_count,
                           bool showing_a_page);

// When every page of the rotation has failed in turn and the default saver
// stands in for them, how long until they are all tried again: soon enough
// that a server back up shows within a minute, seldom enough that pages
// that keep failing cost little.
inline constexpr std::chrono::seconds kRoundAgainAfter{30};

// The line for the error stream when a page of the rotation is skipped.
std::string skipped_line(PageTrouble trouble);

// The line for the error stream when the rotation's page on screen fails,
// and the next page takes its place now (ready) or once it is ready, the
// default saver showing meanwhile.
std::string shown_page_failed_line(PageTrouble trouble, bool next_ready);

}  // namespace velune
