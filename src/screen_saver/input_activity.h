// The user's input as the platform reports it, in the terms of the rules
// that decide when input ends a run (user_activity.h).
#pragma once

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

}  // namespace velune
