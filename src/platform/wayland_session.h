// What the Wayland compositor of the session offers, asked on a short
// connection of its own before GDK opens any display.
#pragma once

namespace velune::platform::wayland {

struct SessionOffer {
  bool reachable = false;    // a compositor answered on WAYLAND_DISPLAY
  bool layer_shell = false;  // zwlr_layer_shell_v1: surfaces above everything, per output
  bool dmabuf = false;       // zwp_linux_dmabuf_v1: it takes buffers a GPU drew
};

// One round trip to the compositor (about a millisecond); nothing reachable
// without one.
SessionOffer ask_compositor();

// Whether this machine has a GPU's render node (/dev/dri/renderD*).
bool has_render_node();

}  // namespace velune::platform::wayland
