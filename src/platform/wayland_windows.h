// What the Wayland backend's files share about the windows that cover a
// monitor.
#pragma once

#include <gtk/gtk.h>

#include <optional>

#include "platform/window_services.h"

namespace velune::platform::wayland {

// The monitor's area that the top-level window covers, or nothing for a
// window that covers none (the configuration window, a sign-in window).
std::optional<Area> covered_area(GtkWidget* toplevel);

}  // namespace velune::platform::wayland
