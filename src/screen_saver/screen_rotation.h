// A screen going through the rotation's pages: the next page loads off
// screen ahead of its turn and fades in when the current one's time is up;
// a page that fails is skipped.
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

// The run's rotation with each page's address to load (see choose_page;
// nothing for one that cannot be loaded), and the seed every screen's
// shuffle starts from, so screens shuffle alike.
struct RotationPlan {
  Rotation rotation;
  std::vector<std::optional<std::string>> addresses;
  unsigned seed = 0;
};

// Prints the addresses' errors once.
RotationPlan plan_rotation(Rotation rotation);

struct ScreenRotation {
  const RotationPlan* plan = nullptr;  // the run's; outlives this
  SaverScreen* screen = nullptr;       // goes after this
  std::mt19937 random;
  RotationCursor cursor;
  std::optional<std::size_t> showing;  // the page on screen
  std::size_t failures_in_a_row = 0;
  bool next_ready = false;    // the next page waits off screen
  bool due = false;           // the current page's time is up
  bool load_pending = false;  // its time to load came while nobody could see the screen
  platform::Subscription load_timer;
  platform::Subscription change_timer;
};

// Starts the rotation on the screen (which shows nothing yet), as the
// screen of that rank (see rotation_ranks).
std::unique_ptr<ScreenRotation> start_screen_rotation(const RotationPlan& plan, SaverScreen& screen,
                                                      std::size_t rank);

}  // namespace velune
