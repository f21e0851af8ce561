// The user's input as the platform reports it, in the terms of the rules
// that decide when input ends a run (user_activity.h), and the monitors a
// run covers: what the modes that cover the screen share.
#pragma once

#include <optional>
#include <vector>

#include "platform/window_services.h"
#include "screen_saver/user_activity.h"

namespace velune {

inline Activity activity_of(const platform::UserInput& input) {
  ActivityKind kind = ActivityKind::motion;
  switch (input.kind) {
    case platform::InputKind::key:
      kind = ActivityKind::key;
      break;
    case platform::InputKind::button:
      kind = ActivityKind::button;
      break;
    case platform::InputKind::scroll:
      kind = ActivityKind::scroll;
      break;
    case platform::InputKind::touch:
      kind = ActivityKind::touch;
      break;
    case platform::InputKind::motion:
      break;
  }
  return Activity{kind, {input.pointer.x, input.pointer.y}};
}

// Starts watching the user's input from now, and from where the pointer is.
inline ActivityWatch start_watching_input() {
  const auto pointer = platform::pointer_position();
  return start_watching(
      ActivityClock::now(),
      pointer ? std::optional(ScreenPoint{pointer->x, pointer->y}) : std::nullopt);
}

// The monitors to cover: the display's, or, without any, the primary area
// all the same (without a display that fails as every web view does).
inline std::vector<platform::Monitor> monitors_to_cover() {
  std::vector<platform::Monitor> monitors = platform::monitors();
  if (monitors.empty()) monitors.push_back(platform::Monitor{platform::primary_monitor(), true});
  return monitors;
}

}  // namespace velune
