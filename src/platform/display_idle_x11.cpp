// The X server's own screen-saver time, over a connection of its own.
#include <X11/Xlib.h>

#include "platform/window_services.h"

namespace velune::platform {

std::optional<int> display_idle_timeout_seconds() {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return std::nullopt;
  int timeout = 0;
  int interval = 0;
  int prefer_blanking = 0;
  int allow_exposures = 0;
  XGetScreenSaver(display, &timeout, &interval, &prefer_blanking, &allow_exposures);
  XCloseDisplay(display);
  return timeout;
}

}  // namespace velune::platform
