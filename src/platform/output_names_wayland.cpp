// The connector names of the compositor's outputs ("HDMI-A-1", as swaymsg
// prints them), which GTK 3 keeps to itself: asked of xdg-output on a
// queue of this program's own, so that nothing of the toolkit's is
// dispatched meanwhile.
#include <gdk/gdkwayland.h>
#include <wayland-client.h>

#include <cstring>
#include <string>

#include "platform/wayland_windows.h"
#include "xdg-output-unstable-v1-client-protocol.h"

namespace velune::platform::wayland {

namespace {

struct Lookup {
  zxdg_output_manager_v1* manager = nullptr;
  std::string name;
};

void on_global(void* data, wl_registry* registry, uint32_t id, const char* interface,
               uint32_t version) {
  auto& lookup = *static_cast<Lookup*>(data);
  // The name event came with version 2.
  if (std::strcmp(interface, zxdg_output_manager_v1_interface.name) == 0 && version >= 2) {
    lookup.manager = static_cast<zxdg_output_manager_v1*>(
        wl_registry_bind(registry, id, &zxdg_output_manager_v1_interface, 2));
  }
}

void on_global_remove(void*, wl_registry*, uint32_t) {}

constexpr wl_registry_listener kRegistryListener{&on_global, &on_global_remove};

void on_position(void*, zxdg_output_v1*, int32_t, int32_t) {}
void on_size(void*, zxdg_output_v1*, int32_t, int32_t) {}
void on_done(void*, zxdg_output_v1*) {}
void on_name(void* data, zxdg_output_v1*, const char* name) {
  static_cast<Lookup*>(data)->name = name != nullptr ? name : "";
}
void on_description(void*, zxdg_output_v1*, const char*) {}

constexpr zxdg_output_v1_listener kOutputListener{&on_position, &on_size, &on_done, &on_name,
                                                  &on_description};

}  // namespace

std::string connector_name(GdkMonitor* monitor) {
  if (!GDK_IS_WAYLAND_MONITOR(monitor)) return {};
  wl_output* output = gdk_wayland_monitor_get_wl_output(monitor);
  wl_display* display = gdk_wayland_display_get_wl_display(gdk_monitor_get_display(monitor));
  if (output == nullptr || display == nullptr) return {};
  wl_event_queue* queue = wl_display_create_queue(display);
  auto* wrapped = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
  wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapped), queue);
  Lookup lookup;
  wl_registry* registry = wl_display_get_registry(wrapped);
  wl_registry_add_listener(registry, &kRegistryListener, &lookup);
  wl_display_roundtrip_queue(display, queue);
  if (lookup.manager != nullptr) {
    // A new object comes on the queue of the one that made it: ours.
    zxdg_output_v1* described = zxdg_output_manager_v1_get_xdg_output(lookup.manager, output);
    zxdg_output_v1_add_listener(described, &kOutputListener, &lookup);
    wl_display_roundtrip_queue(display, queue);
    zxdg_output_v1_destroy(described);
    zxdg_output_manager_v1_destroy(lookup.manager);
  }
  wl_registry_destroy(registry);
  wl_proxy_wrapper_destroy(wrapped);
  wl_event_queue_destroy(queue);
  return lookup.name;
}

}  // namespace velune::platform::wayland
