// What the Wayland compositor of the session offers, asked on a short
// connection of its own before GDK opens any display.
#pragma once

#include <chrono>

namespace velune::platform::wayland {

struct SessionOffer {
  bool reachable = false;    // a compositor answered on WAYLAND_DISPLAY
  bool silent = false;       // ... took the connection but never answered
  bool layer_shell = false;  // zwlr_layer_shell_v1: surfaces above everything, per output
  bool dmabuf = false;       // zwp_linux_dmabuf_v1: it takes buffers a GPU drew
};

// How long a compositor that took the connection may take to answer. A
// live one answers within milliseconds, even on a busy machine; one that
// never does (hung, or a socket whose owner only listens) would hang GDK's
// opening of the display for ever.
inline constexpr std::chrono::seconds kAnswerBound{5};

// One round trip to the compositor (about a millisecond), waiting at most
// kAnswerBound for its answer; nothing reachable without one.
SessionOffer ask_compositor();

// Whether this machine has a GPU's render node (/dev/dri/renderD*).
bool has_render_node();

}  // namespace velune::platform::wayland
