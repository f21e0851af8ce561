/*
 * Settles which display system a run uses and words the error for a run that none can serve. The
 * override's text becomes an optional choice, which is weighed against the window's use and the
 * session's offer; the explanation is then built from that result with the same override and
 * offer. Nothing is opened or remembered here.
 */
#include "platform/display_backend.h"

#include "platform/named_choice.h"
#include "platform/wayland_session.h"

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
  // Returned without a look at the offer, so the result may name a system the session lacks.
  if (forced) return forced;
  if (use == WindowUse::cover_monitors) {
    return offer.wayland && offer.layer_shell ? DisplayBackend::wayland : DisplayBackend::x11;
  }
  // With neither system offered this still yields X11, not nothing, so a result is no proof that a
  // display exists.
  return offer.wayland && !offer.x11 ? DisplayBackend::wayland : DisplayBackend::x11;
}

std::string no_display_reason(std::optional<DisplayBackend> chosen,
                              std::optional<DisplayBackend> forced, const DisplayOffer& offer) {
  const std::string wayland_name = offer.wayland_name.empty() ? "wayland-0" : offer.wayland_name;
  // An empty choice also differs from X11 and so passes this test.
  if (offer.wayland_silent && chosen != DisplayBackend::x11) {
    return "the Wayland display " + wayland_name +
           " took the connection but did not answer within " +
           std::to_string(wayland::kAnswerBound.count()) + " s";
  }
  if (chosen == DisplayBackend::wayland) {
    return offer.wayland_name.empty()
               ? "no Wayland display to show a window on (WAYLAND_DISPLAY is not set)"
               : "no Wayland display to show on (WAYLAND_DISPLAY names no running compositor)";
  }
  if (offer.x11) return "no display to show on (DISPLAY names no running X server)";
  std::string why = "no display to show a window on (DISPLAY is not set";
  // True without an override too: covering monitors with Wayland offered, but neither layer-shell
  // nor X11, adds the layer-shell clause.
  if (forced != DisplayBackend::x11) {
    // The compositor was asked, and cannot serve.
    if (offer.wayland && !offer.layer_shell) {
      why += ", and the Wayland compositor offers no layer-shell to cover its outputs";
    } else if (!offer.wayland && !offer.wayland_name.empty()) {
      why += ", and WAYLAND_DISPLAY names no running compositor";
    }
  }
  return why + ")";
}

}  // namespace velune::platform
