// What the Wayland backend's files share about the windows that cover a
// monitor, and about the monitors.
#pragma once

#include <gtk/gtk.h>

#include <optional>
#include <string>

#include "platform/window_services.h"

namespace velune::platform::wayland {

// The monitor's area that the top-level window covers, or nothing for a
// window that covers none (the configuration window, a sign-in window).
std::optional<Area> covered_area(GtkWidget* toplevel);

// The connector name of the output the monitor is, as the compositor
// names it ("HDMI-A-1"); empty when it does not tell.
std::string connector_name(GdkMonitor* monitor);

}  // namespace velune::platform::wayland
