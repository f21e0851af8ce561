// When the user's input ends a screen-saver run: the rules of the program's
// own input watch, which backs up the guard script in the pages (a page
// cannot hide input from it: a frame of another site, a hung script, a
// page that never loads).
//
// Both watchers take their figures from src/screen_saver/input-rules.json
// (the build passes them here, and tools/pages/build-init.mjs into the
// guard), so they cannot drift apart:
//   - the arming delay: input in the first moments after the saver showed
//     is not the user's wish to end it (the key or move that started it,
//     the last nudge before an idle tool fired);
//   - the move threshold: a pointer that drifts less than that from where
//     it was when watching began (hand tremor, a bumped desk) does not end
//     it; the distance is a straight line from that place.
//
// "Showed" is counted twice, each once: from the start of the run, while
// the windows are still transparent (so input before any page is ready
// ends the run, but not the idle tool's last movement), and again from the
// moment the first window turns visible (as the guard counts from its
// page's start). Later windows turning visible restart nothing, so no page
// can keep the watch from arming.
#pragma once

#include <chrono>
#include <optional>

namespace velune {

extern const std::chrono::milliseconds kArmingDelay;
extern const int kMoveThreshold;  // pixels

using ActivityClock = std::chrono::steady_clock;

struct ScreenPoint {
  int x = 0;
  int y = 0;
  bool operator==(const ScreenPoint&) const = default;
};

enum class ActivityKind { key, button, touch, scroll, motion };

struct Activity {
  ActivityKind kind = ActivityKind::motion;
  ScreenPoint pointer;  // for a motion: where the pointer is now
};

struct ActivityWatch {
  ActivityClock::time_point quiet_until;    // input before this does not count
  bool shown = false;                       // a window has turned visible
  std::optional<ScreenPoint> last_pointer;  // the latest place of the pointer, if known
  std::optional<ScreenPoint> origin;        // where it was when watching began
};

// Starts watching at the start of the run, with the pointer's place then:
// nothing where the display tells it only once the pointer is over one of
// the program's windows (Wayland); then the first place learned is where it
// rests, and that first report never ends the run.
ActivityWatch start_watching(ActivityClock::time_point now, std::optional<ScreenPoint> pointer);

// A window has turned visible: the first time, the arming delay starts
// again, and so does the place movement counts from.
void saver_shown(ActivityWatch& watch, ActivityClock::time_point now);

// True when the input ends the run: a key, a button or a touch, or the
// pointer at least the threshold away from where it rested when the watch
// armed. A wheel never does. Input before the watch arms only moves the
// place the pointer rests at.
bool ends_the_run(ActivityWatch& watch, const Activity& input, ActivityClock::time_point now);

}  // namespace velune
