// The monitors on X11: GDK's list (RandR), checked against Xinerama's
// heads (see monitor_choice.h).
#include <gtk/gtk.h>

#include "platform/backends.h"
#include "platform/gtk_common.h"
#include "platform/monitor_choice.h"
#include "platform/x11_access.h"

namespace velune::platform {

namespace {

using Changed = std::function<void()>;

std::vector<Monitor> toolkit_monitors() {
  GdkDisplay* display = toolkit_display();
  if (display == nullptr) return {};
  GdkMonitor* primary = gdk_display_get_primary_monitor(display);
  std::vector<Monitor> found;
  for (int index = 0; index < gdk_display_get_n_monitors(display); ++index) {
    GdkMonitor* monitor = gdk_display_get_monitor(display, index);
    GdkRectangle area{};
    gdk_monitor_get_geometry(monitor, &area);
    found.push_back(Monitor{Area{area.x, area.y, area.width, area.height}, monitor == primary});
  }
  return found;
}

void on_monitors_changed(GdkScreen*, gpointer data) {
  (*static_cast<Changed*>(data))();
}

}  // namespace

namespace on_x11 {

std::vector<Monitor> monitors() {
  const std::vector<Area> heads = x11::xinerama_heads();
  std::vector<Monitor> chosen = choose_monitors(toolkit_monitors(), heads);
  name_monitors(chosen, x11::randr_outputs(), heads);
  return chosen;
}

Subscription watch_monitors(std::function<void()> changed) {
  GdkDisplay* display = toolkit_display();
  if (display == nullptr) return {};
  GdkScreen* screen = gdk_display_get_default_screen(display);
  // "monitors-changed" comes for monitors added and removed and for areas
  // that change; the display's own signals only for the first two.
  const gulong handler = g_signal_connect_data(
      screen, "monitors-changed", reinterpret_cast<GCallback>(&on_monitors_changed),
      new Changed(std::move(changed)),
      [](gpointer data, GClosure*) { delete static_cast<Changed*>(data); }, GConnectFlags{});
  return Subscription([screen, handler] { g_signal_handler_disconnect(screen, handler); });
}

}  // namespace on_x11

}  // namespace velune::platform
