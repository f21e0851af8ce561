// The monitors on Wayland: GDK's list of the compositor's outputs, each at
// its place in the layout (wayland_outputs.h). An output is announced
// before its geometry, which GDK reports as 0 x 0 until it comes: such a
// monitor is left out until it has an area, and every monitor's geometry
// is followed. Wayland has no primary output; the first
// that the compositor announced (as GDK lists them) serves as primary.
#include <gtk/gtk.h>

#include <memory>

#include "platform/backends.h"
#include "platform/gtk_common.h"
#include "platform/monitor_choice.h"
#include "platform/wayland_outputs.h"
#include "platform/wayland_windows.h"

namespace velune::platform {

namespace {

using Changed = std::function<void()>;

// What watch_monitors follows, for as long as its subscription lasts.
struct MonitorWatch {
  Changed changed;
  GdkDisplay* display = nullptr;
  std::vector<gulong> display_handlers;
  std::vector<std::pair<GdkMonitor*, gulong>> geometry_handlers;
  guint pending = 0;  // the idle call that reports the changes
};

gboolean on_settled(gpointer data) {
  auto& watch = *static_cast<MonitorWatch*>(data);
  watch.pending = 0;
  watch.changed();
  return G_SOURCE_REMOVE;
}

// Reported from the loop, once for a burst of changes: GDK announces them
// from inside any round trip to the compositor, and gtk-layer-shell makes
// one while a window maps, so a caller covering the monitors would be
// called back from inside itself.
void report_soon(MonitorWatch& watch) {
  if (watch.pending == 0) watch.pending = g_idle_add(&on_settled, &watch);
}

void on_geometry(GdkMonitor*, GParamSpec*, gpointer data) {
  report_soon(*static_cast<MonitorWatch*>(data));
}

void follow_geometry(MonitorWatch& watch, GdkMonitor* monitor) {
  g_object_ref(monitor);
  watch.geometry_handlers.emplace_back(
      monitor, g_signal_connect(monitor, "notify::geometry",
                                reinterpret_cast<GCallback>(&on_geometry), &watch));
}

void on_added(GdkDisplay*, GdkMonitor* monitor, gpointer data) {
  auto& watch = *static_cast<MonitorWatch*>(data);
  follow_geometry(watch, monitor);
  report_soon(watch);
}

void on_removed(GdkDisplay*, GdkMonitor*, gpointer data) {
  report_soon(*static_cast<MonitorWatch*>(data));
}

std::vector<Monitor> monitors_with_area(GdkDisplay* display) {
  std::vector<Monitor> found;
  for (int index = 0; index < gdk_display_get_n_monitors(display); ++index) {
    GdkMonitor* monitor = gdk_display_get_monitor(display, index);
    const Area area = wayland::monitor_area(monitor);
    if (area.width <= 0 || area.height <= 0) continue;
    found.push_back(Monitor{area, false, wayland::connector_name(monitor)});
  }
  return found;
}

void end_watch(MonitorWatch* watch) {
  if (watch->pending != 0) g_source_remove(watch->pending);
  for (const gulong handler : watch->display_handlers) {
    g_signal_handler_disconnect(watch->display, handler);
  }
  for (const auto& [monitor, handler] : watch->geometry_handlers) {
    g_signal_handler_disconnect(monitor, handler);
    g_object_unref(monitor);
  }
  delete watch;
}

}  // namespace

namespace on_wayland {

std::vector<Monitor> monitors() {
  GdkDisplay* display = toolkit_display();
  if (display == nullptr) return {};
  // Right after GDK connects, the outputs' geometry may still be on its
  // way: one round trip brings it, the first time only. Later, a round trip
  // would run the watch's callbacks from inside the caller's.
  static bool geometry_awaited = false;
  if (!geometry_awaited) {
    geometry_awaited = true;
    gdk_display_sync(display);
  }
  std::vector<Monitor> found = monitors_with_area(display);
  // No heads of Xinerama's here: the first monitor becomes the primary one.
  return choose_monitors(std::move(found), {});
}

Subscription watch_monitors(std::function<void()> changed) {
  GdkDisplay* display = gdk_display_get_default();
  if (display == nullptr) return {};
  auto* watch = new MonitorWatch{std::move(changed), display, {}, {}};
  for (int index = 0; index < gdk_display_get_n_monitors(display); ++index) {
    follow_geometry(*watch, gdk_display_get_monitor(display, index));
  }
  watch->display_handlers = {
      g_signal_connect(display, "monitor-added", reinterpret_cast<GCallback>(&on_added), watch),
      g_signal_connect(display, "monitor-removed", reinterpret_cast<GCallback>(&on_removed),
                       watch)};
  return Subscription([watch] { end_watch(watch); });
}

}  // namespace on_wayland

}  // namespace velune::platform
