// A screen going through the rotation's pages: the next page loads off
// screen ahead of its turn and fades in when the current one's time is up;
// a page that fails is skipped, at whatever moment it fails, and the
// rotation goes on. Whenever no page of the rotation can be on screen
// (none ready within kReadyBound of the start, every page failed, the page
// on screen failed with the next not ready), the default saver stands in
// until one is. Pages keep to their schedule and screens: at each change
// the next page due on the screen comes; at a schedule's edge a page whose
// time is over leaves at once; with none due, the rotation's `otherwise`
// shows. A new plan (a changed list from a server) is taken up at the next
// change, on from the page on screen.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/window_services.h"
#include "schedule/schedule_zone.h"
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
  ScheduleZone zone{std::string()};  // the schedule's, set by plan_rotation
};

// The plan a run's screens follow. Replaced whole when the run's rotation
// changes; each screen keeps the plan it had until its next change.
struct RotationFeed {
  std::shared_ptr<const RotationPlan> plan;
};

// The address the rotation's page at that index loads.
const std::optional<std::string>& address_of(const RotationPlan& plan, std::size_t page);

// Prints the addresses' errors once.
std::shared_ptr<const RotationPlan> plan_rotation(Rotation rotation);

struct ScreenRotation {
  const RotationFeed* feed = nullptr;         // the run's; outlives this
  std::shared_ptr<const RotationPlan> plan;   // the one the cursor walks
  std::shared_ptr<const RotationPlan> shown;  // the one the page on screen is of
  SaverScreen* screen = nullptr;              // goes after this
  std::size_t rank = 0;
  std::mt19937 random;
  RotationCursor cursor;
  // The rotation's page on screen; nothing while nothing or the default
  // saver shows (or the page on screen has failed).
  std::optional<std::size_t> showing;
  bool standing_in = false;   // the default saver shows for the rotation's pages
  bool otherwise = false;     // no page is due: the rotation's `otherwise` shows
  std::size_t due_count = 0;  // the pages due on the screen at the last look
  std::size_t failures_in_a_row = 0;
  bool next_ready = false;    // the next page waits off screen
  bool changing = false;      // the next page is taking over
  bool due = false;           // the page on screen has had its time
  bool load_pending = false;  // its time to load came while nobody could see the screen
  platform::Subscription load_timer;
  platform::Subscription change_timer;
  platform::Subscription start_bound;    // the default saver, should no page be ready in time
  platform::Subscription schedule_edge;  // when the pages due next change
};

// Starts the rotation on the screen (which shows nothing yet, or a page
// the rotation's first takes over from), as the screen of that rank (see
// rotation_ranks), following the feed's plan.
std::unique_ptr<ScreenRotation> start_screen_rotation(const RotationFeed& feed, SaverScreen& screen,
                                                      std::size_t rank);

// The feed has a new plan: the screen takes it up at its next change; at
// once when nothing of the rotation shows, the page on screen stays (0
// seconds), or the next page was already loading from the plan before.
void take_up_new_plan(ScreenRotation& rotation);

}  // namespace velune
