/*
 * Decides from input events whether a run ends. The caller owns the state: start_watching fills
 * it, saver_shown can push its deadline back once, and ends_the_run reads and updates it with each
 * motion. The time is always passed in, so the rules never read the clock themselves.
 */
#include "screen_saver/user_activity.h"

#include <algorithm>
#include <cstdint>

#ifndef VELUNE_ARMING_DELAY_MS
#error "VELUNE_ARMING_DELAY_MS comes from input-rules.json"
#endif
#ifndef VELUNE_MOVE_THRESHOLD_PX
#error "VELUNE_MOVE_THRESHOLD_PX comes from input-rules.json"
#endif

namespace velune {

const std::chrono::milliseconds kArmingDelay{VELUNE_ARMING_DELAY_MS};
const int kMoveThreshold = VELUNE_MOVE_THRESHOLD_PX;

namespace {

// Compared squared, in whole numbers: exactly the threshold counts.
bool far_enough(ScreenPoint from, ScreenPoint to) {
  // Widened before subtracting, since the difference of two ints can overflow. With a threshold of
  // 10, a move of 6 across and 8 down gives 36 + 64 = 100 and counts.
  const std::int64_t dx = std::int64_t{to.x} - from.x;
  const std::int64_t dy = std::int64_t{to.y} - from.y;
  const std::int64_t threshold = kMoveThreshold;
  return dx * dx + dy * dy >= threshold * threshold;
}

}  // namespace

ActivityWatch start_watching(ActivityClock::time_point now, std::optional<ScreenPoint> pointer) {
  return ActivityWatch{now + kArmingDelay, false, pointer, std::nullopt};
}

void saver_shown(ActivityWatch& watch, ActivityClock::time_point now) {
  if (watch.shown) return;
  watch.shown = true;
  watch.quiet_until = std::max(watch.quiet_until, now + kArmingDelay);
  // The next armed motion then sets a new origin from last_pointer.
  watch.origin.reset();
}

bool ends_the_run(ActivityWatch& watch, const Activity& input, ActivityClock::time_point now) {
  const bool armed = now >= watch.quiet_until;
  switch (input.kind) {
    case ActivityKind::key:
    case ActivityKind::button:
    case ActivityKind::touch:
      return armed;
    case ActivityKind::scroll:
      return false;
    case ActivityKind::motion:
      break;
  }
  if (!armed) {
    watch.last_pointer = input.pointer;
    return false;
  }
  // Nothing moved between arming and this event but this event itself.
  if (!watch.origin) watch.origin = watch.last_pointer.value_or(input.pointer);
  // The origin stays put while this moves on, so small steps in one direction add up to the
  // threshold.
  watch.last_pointer = input.pointer;
  return far_enough(*watch.origin, input.pointer);
}

}  // namespace velune
