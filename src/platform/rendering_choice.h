// How pages are best drawn on a display, decided apart from any display:
// what an environment variable forces, and what the X server offers.
#pragma once

#include <optional>

#include "platform/window_services.h"

namespace velune::platform {

// Forces one rendering for testing either path on any machine.
inline constexpr const char* kRenderingVariable = "VELUNE_RENDERING";

// "gpu" or "software" in any case; nothing for anything else or no value.
std::optional<Rendering> forced_rendering(const char* value);

// What the X server offers its clients for drawing with a GPU: direct
// rendering through Mesa's drivers (DRI3, or the older DRI2) or NVIDIA's
// own GLX. Xvfb, Xvnc and servers without a GPU driver offer none.
struct DisplayGraphics {
  bool dri3 = false;
  bool dri2 = false;
  bool nvidia_glx = false;
};

// A real GPU draws for the display only where its X server offers direct
// rendering: without it, GL on the display is a software rasteriser
// (Mesa's llvmpipe), and painting in software costs less than compositing
// on it. A server offers DRI3 only with a GPU's GL behind it: Xorg's and
// Xwayland's glamor refuse llvmpipe. Asking GL for its renderer would tell
// the same at the cost of loading the GL driver (a tenth of a second and
// more) at every start.
Rendering rendering_for(const DisplayGraphics& graphics);

// What a Wayland session offers for drawing with a GPU: a render node of a
// GPU's driver on this machine, and a compositor that takes buffers from it
// (linux-dmabuf). A compositor drawing in software (wlroots' pixman) offers
// none.
struct WaylandGraphics {
  bool render_node = false;
  bool dmabuf = false;
};

// A GPU draws only where both are there; otherwise the engine's GL would
// run on a software rasteriser.
Rendering rendering_for(const WaylandGraphics& graphics);

}  // namespace velune::platform
