/*
 * Pure functions over the remembered flags; they change nothing and call no X, so a result holds
 * only until a flag changes.
 */
#include "platform/window_state.h"

namespace velune::platform {

bool is_hidden_by_alpha(const WindowState& state) {
  return state.layered && state.alpha == 0;
}

bool can_be_seen(const WindowState& state) {
  // Tested first, so a destroyed window or a dark screen wins even over the alpha 0 exception
  // below.
  if (state.destroyed || state.screen_off) return false;
  return !state.obscured || is_hidden_by_alpha(state);
}

Presence presence(const WindowState& state, const Desktop& desktop) {
  if (!state.show_requested || !state.has_area) return Presence::unmapped;
  if (!is_hidden_by_alpha(state)) return Presence::visible;
  if (desktop.embedded || !desktop.window_manager || desktop.compositing) {
    return Presence::invisible;
  }
  return Presence::unmapped;
}

double opacity(const WindowState& state) {
  if (!state.layered) return 1.0;
  return static_cast<double>(state.alpha) / 255.0;
}

// An 800 wide window on an area at x 1920, 1920 wide, starts at 1920 + 560 = 2480. A window larger
// than the area starts before its edge.
Area centred(Area screen, int width, int height) {
  // Screen and window sizes are both in device pixels, so centring needs no
  // scaling by the DPI.
  return Area{screen.x + (screen.width - width) / 2, screen.y + (screen.height - height) / 2, width,
              height};
}

}  // namespace velune::platform
