// What the platform layer remembers about one window, and the rules that
// decide how the X server shows it. No GTK or X11 here.
#pragma once

#include <cstdint>

#include "platform/window_services.h"

namespace velune::platform {

struct WindowState {
  bool layered = false;  // given an opacity: black until drawn, alpha applies
  std::uint8_t alpha = 255;
  bool show_requested = false;   // the program asked for the window to be shown
  bool raise_requested = false;  // ... and raised, once it shows
  bool has_area = true;          // the last placement had a positive size
  ForeignWindow parent = 0;      // the foreign window it was embedded into
  bool shaped_empty = false;     // its X window has an empty shape now
  bool synced_once = false;      // set up: later changes reach X at once
  bool sync_pending = false;     // X is brought in line with this state soon
  bool destroyed = false;        // the window is gone: nothing more to show
  bool obscured = false;         // other windows cover all of it
  bool screen_off = false;       // the display has powered its screens down
};

// A layered window at alpha 0 cannot be seen at all.
bool is_hidden_by_alpha(const WindowState& state);

// Whether anyone can see what the window's page draws: not while other
// windows cover all of it or the screens are off, nor once it is gone. A
// window hidden by its own alpha counts as seen (X may call a window of no
// shape covered): its page renders on, to show at once when the alpha rises.
bool can_be_seen(const WindowState& state);

// What runs on the screen around the window.
struct Desktop {
  bool embedded = false;        // the window is a child of a foreign window
  bool window_manager = false;  // a window manager runs
  bool compositing = false;     // a compositing manager runs
};

// How the window is on the X server.
enum class Presence {
  unmapped,   // not on screen
  invisible,  // mapped, laid out and rendered, but nothing of it shows
  visible,
};

// A window hidden by alpha stays mapped where that can be made invisible:
// with an empty shape when no window manager would frame it, with opacity 0
// under a compositing manager. The page then has its size and renders, and
// shows at once when the alpha turns non-zero. Only under a window manager
// without a compositor is it kept off the screen.
Presence presence(const WindowState& state, const Desktop& desktop);

// Opacity in 0..1 for a compositing manager.
double opacity(const WindowState& state);

// The top-left corner that centres a window of that size on the area;
// halves truncated toward zero.
Area centred(Area screen, int width, int height);

}  // namespace velune::platform
