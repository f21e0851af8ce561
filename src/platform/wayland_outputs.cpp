/*
 * Keeps a table of output places, filled by xdg-output events and read by monitor_area. The first
 * monitor_area call starts the following: it asks for the output manager, makes an object for each
 * known monitor, connects to GDK's monitor signals and waits for one round trip. From then on the
 * listeners update the entries in place and the signals add or drop them, while monitor_area
 * merely looks up and falls back to GDK's geometry.
 */
#include "platform/wayland_outputs.h"

#include <gdk/gdkwayland.h>

#include <cstdint>
#include <map>
#include <memory>

#include "platform/wayland_globals.h"
#include "xdg-output-unstable-v1-client-protocol.h"

namespace velune::platform::wayland {

namespace {

// One output's place, as its xdg-output object has told it.
struct OutputPlace {
  zxdg_output_v1* object = nullptr;
  // Counts only when both flags below are set, since position and size arrive as separate events.
  Area area;
  bool has_position = false;
  bool has_size = false;
};

// The outputs followed, on GDK's connection and its event queue, so that
// their events come in order with GDK's own; for the display's lifetime,
// which is the program's.
struct OutputPlaces {
  bool started = false;
  zxdg_output_manager_v1* manager = nullptr;
  std::map<wl_output*, std::unique_ptr<OutputPlace>> places;
};

OutputPlaces& output_places() {
  static OutputPlaces places;
  return places;
}

void on_position(void* data, zxdg_output_v1*, std::int32_t x, std::int32_t y) {
  auto* place = static_cast<OutputPlace*>(data);
  place->area.x = x;
  place->area.y = y;
  place->has_position = true;
}

void on_size(void* data, zxdg_output_v1*, std::int32_t width, std::int32_t height) {
  auto* place = static_cast<OutputPlace*>(data);
  place->area.width = width;
  place->area.height = height;
  place->has_size = true;
}

// Needed though empty: libwayland aborts when an event arrives for a null listener entry.
void on_done(void*, zxdg_output_v1*) {}
void on_text(void*, zxdg_output_v1*, const char*) {}

// (The name and the description come only from version 2 on.)
constexpr zxdg_output_v1_listener kOutputListener{&on_position, &on_size, &on_done, &on_text,
                                                  &on_text};

void follow(OutputPlaces& places, GdkMonitor* monitor) {
  wl_output* output = gdk_wayland_monitor_get_wl_output(monitor);
  // An output gets one object at most; without the last check a second one would be created and
  // then lost, as emplace keeps the existing entry.
  if (places.manager == nullptr || output == nullptr || places.places.contains(output)) return;
  auto place = std::make_unique<OutputPlace>();
  place->object = zxdg_output_manager_v1_get_xdg_output(places.manager, output);
  // The listener holds this raw address. Moving the unique_ptr into the map leaves the OutputPlace
  // where it is, so the address stays good.
  zxdg_output_v1_add_listener(place->object, &kOutputListener, place.get());
  places.places.emplace(output, std::move(place));
}

void on_monitor_added(GdkDisplay*, GdkMonitor* monitor, gpointer data) {
  follow(*static_cast<OutputPlaces*>(data), monitor);
}

void on_monitor_removed(GdkDisplay*, GdkMonitor* monitor, gpointer data) {
  auto& places = *static_cast<OutputPlaces*>(data);
  const auto found = places.places.find(gdk_wayland_monitor_get_wl_output(monitor));
  if (found == places.places.end()) return;
  // Destroyed before the entry is erased, because the object's listener data points into that
  // entry.
  zxdg_output_v1_destroy(found->second->object);
  places.places.erase(found);
}

void start_following(OutputPlaces& places, GdkDisplay* display) {
  // Set before the early return, so a compositor without an output manager is not asked again on
  // each call.
  places.started = true;
  places.manager = globals(display).output_manager;
  if (places.manager == nullptr) return;
  for (int index = 0; index < gdk_display_get_n_monitors(display); ++index) {
    follow(places, gdk_display_get_monitor(display, index));
  }
  // Connected before the round trip below, so that a monitor announced during it is followed as
  // well.
  g_signal_connect(display, "monitor-added", G_CALLBACK(&on_monitor_added), &places);
  g_signal_connect(display, "monitor-removed", G_CALLBACK(&on_monitor_removed), &places);
  gdk_display_sync(display);  // the outputs' places
}

}  // namespace

Area monitor_area(GdkMonitor* monitor) {
  GdkRectangle geometry{};
  gdk_monitor_get_geometry(monitor, &geometry);
  const Area toolkit{geometry.x, geometry.y, geometry.width, geometry.height};
  OutputPlaces& places = output_places();
  if (!places.started) start_following(places, gdk_monitor_get_display(monitor));
  const auto found = places.places.find(gdk_wayland_monitor_get_wl_output(monitor));
  if (found == places.places.end()) return toolkit;
  const OutputPlace& place = *found->second;
  // A new output has an entry before its events arrive. With only position 1920,0 told, the area
  // would be 0 x 0 and the monitor list would leave it out.
  if (!place.has_position || !place.has_size) return toolkit;
  return place.area;
}

}  // namespace velune::platform::wayland
