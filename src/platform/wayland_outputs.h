// Where each output of the compositor lies in its layout, as the compositor
// tells through xdg-output. GDK 3 takes an output's place from wl_output's
// geometry as well, which wlroots' compositors send as 0,0: after an
// output's mode changes, GDK puts it at the layout's origin, and two
// outputs of one size then have one area (the second stays uncovered).
#pragma once

#include <gtk/gtk.h>

#include "platform/window_services.h"

namespace velune::platform::wayland {

// The monitor's area in the compositor's layout; GDK's geometry while the
// compositor has not told it (or offers no xdg-output). The first call
// makes two round trips to the compositor on GDK's connection, to learn
// every output's place; later ones read what its events have told since.
Area monitor_area(GdkMonitor* monitor);

}  // namespace velune::platform::wayland
