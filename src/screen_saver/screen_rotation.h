// A screen going through the rotation's pages: the next page loads off
// screen ahead of its turn and fades in when the current one's time is up;
// a page that fails is skipped, at whatever moment it fails, and the
// rotation goes on. Whenever no page of the rotation can be on screen
// (none ready within kReadyBound of the start, every page failed, the page
// on screen failed with the next not ready), the default saver stands in
// until one is.
#pragma once

#include <cstddef>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/window_services.h"
#include "screen_saver/rotation_order.h"
#include "screen_saver/saver_screen.h"
#include "settings/rotation.h"

namespace velune {

// The run's rotation with the address each page loads (see choose_page;
// nothing for one that cannot be loaded), and the seed every screen's
// shuffle starts from, so screens shuffle alike. A built-in page's address
// holds the whole page, so each distinct address is kept once, however
// often the list names it: memory follows what is shown, not the list.
struct RotationPlan {
  Rotation rotation;
  std::vector<std::optional<std::string>> addresses;  // each distinct one once
  std::vector<std::size_t> address_of_page;           // into addresses
  unsigned seed = 0;
};

// The address the rotation's page at that index loads.
const std::optional<std::string>& address_of(const RotationPlan& plan, std::size_t page);

// Prints the addresses' errors once.
RotationPlan plan_rotation(Rotation rotation);

struct ScreenRotation {
  const RotationPlan* plan = nullptr;  // the run's; outlives this
  SaverScreen* screen = nullptr;       // goes after this
  std::mt19937 random;
  RotationCursor cursor;
  // The rotation's page on screen; nothing while nothing or the default
  // saver shows (or the page on screen has failed).
  std::optional<std::size_t> showing;
  bool standing_in = false;  // the default saver shows for the rotation's pages
  std::size_t failures_in_a_row = 0;
  bool next_ready = false;    // the next page waits off screen
  bool changing = false;      // the next page is taking over
  bool due = false;           // the page on screen has had its time
  bool load_pending = false;  // its time to load came while nobody could see the screen
  platform::Subscription load_timer;
  platform::Subscription change_timer;
  platform::Subscription start_bound;  // the default saver, should no page be ready in time
};

// Starts the rotation on the screen (which shows nothing yet), as the
// screen of that rank (see rotation_ranks).
std::unique_ptr<ScreenRotation> start_screen_rotation(const RotationPlan& plan, SaverScreen& screen,
                                                      std::size_t rank);

}  // namespace velune
