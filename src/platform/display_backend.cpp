/*
 * Turns a variable's text and the session's offer into a backend by a fixed order of tests,
 * without touching a display, so the arguments alone decide the outcome.
 */
#include "platform/display_backend.h"

#include "platform/named_choice.h"

namespace velune::platform {

std::optional<DisplayBackend> forced_backend(const char* value) {
  return named_choice<DisplayBackend>(
      value, {{"x11", DisplayBackend::x11}, {"wayland", DisplayBackend::wayland}});
}

std::optional<DisplayBackend> backend_for(WindowUse use, std::optional<DisplayBackend> forced,
                                          const DisplayOffer& offer) {
  if (use == WindowUse::inside_foreign_window) {
    return offer.x11 ? std::optional(DisplayBackend::x11) : std::nullopt;
  }
  if (forced) return forced;
  if (use == WindowUse::cover_monitors) {
    return offer.wayland && offer.layer_shell ? DisplayBackend::wayland : DisplayBackend::x11;
  }
  // With neither display on offer this still answers x11, so a value here does not promise that a
  // display can be opened.
  return offer.wayland && !offer.x11 ? DisplayBackend::wayland : DisplayBackend::x11;
}

}  // namespace velune::platform
