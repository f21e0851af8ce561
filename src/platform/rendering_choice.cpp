#include "platform/rendering_choice.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace velune::platform {

std::optional<Rendering> forced_rendering(const char* value) {
  if (value == nullptr) return std::nullopt;
  std::string wanted(value);
  std::transform(wanted.begin(), wanted.end(), wanted.begin(),
                 [](unsigned char letter) { return static_cast<char>(std::tolower(letter)); });
  if (wanted == "gpu") return Rendering::gpu;
  if (wanted == "software") return Rendering::software;
  return std::nullopt;
}

Rendering rendering_for(const DisplayGraphics& graphics) {
  const bool direct_rendering = graphics.dri3 || graphics.dri2 || graphics.nvidia_glx;
  return direct_rendering ? Rendering::gpu : Rendering::software;
}

}  // namespace velune::platform
