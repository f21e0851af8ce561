/*
 * Turns a forcing value, or what a display offers, into a rendering: a name lookup for the first,
 * plain boolean rules for the others.
 */
#include "platform/rendering_choice.h"

#include "platform/named_choice.h"

namespace velune::platform {

std::optional<Rendering> forced_rendering(const char* value) {
  return named_choice<Rendering>(value,
                                 {{"gpu", Rendering::gpu}, {"software", Rendering::software}});
}

Rendering rendering_for(const DisplayGraphics& graphics) {
  // One of the three is enough: dri2 alone already gives gpu.
  const bool direct_rendering = graphics.dri3 || graphics.dri2 || graphics.nvidia_glx;
  return direct_rendering ? Rendering::gpu : Rendering::software;
}

Rendering rendering_for(const WaylandGraphics& graphics) {
  return graphics.render_node && graphics.dmabuf ? Rendering::gpu : Rendering::software;
}

}  // namespace velune::platform
