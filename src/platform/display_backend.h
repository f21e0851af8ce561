// Which display system a run speaks, decided apart from any display: what
// an environment variable forces, and what the session offers.
#pragma once

#include <optional>
#include <string>

#include "platform/window_services.h"

namespace velune::platform {

enum class DisplayBackend { x11, wayland };

// Forces one display system, for testing either on a desktop that has both
// (a Wayland session with Xwayland).
inline constexpr const char* kDisplayBackendVariable = "VELUNE_BACKEND";

// "x11" or "wayland" in any case; nothing for anything else or no value.
std::optional<DisplayBackend> forced_backend(const char* value);

// What the session offers.
struct DisplayOffer {
  bool wayland = false;           // a Wayland compositor answers
  bool layer_shell = false;       // ... and lets a client cover its outputs
  bool x11 = false;               // an X display is named (Xorg, or Xwayland)
  bool wayland_silent = false;    // a compositor took the connection but never answered
  std::string wayland_name = {};  // WAYLAND_DISPLAY; "" when unset
};

// The rule:
//   - another program's window is an X window: X11 when an X display is
//     named, nothing otherwise (even when Wayland is forced);
//   - forced: what is forced;
//   - the screen saver: Wayland where the compositor offers layer-shell
//     (only there can a client cover an output and take the keyboard),
//     X11 otherwise (an Xwayland window is placed like any other);
//   - ordinary windows: X11 while there is an X display (the file dialog
//     speaks X11 only), Wayland on a Wayland desktop without one.
std::optional<DisplayBackend> backend_for(WindowUse use, std::optional<DisplayBackend> forced,
                                          const DisplayOffer& offer);

// Why no display serves the run, as one line for the error stream (after
// "velune: "), naming the display system it took (nothing: none could
// serve it) and the variable that names that system's display.
std::string no_display_reason(std::optional<DisplayBackend> chosen,
                              std::optional<DisplayBackend> forced, const DisplayOffer& offer);

}  // namespace velune::platform
