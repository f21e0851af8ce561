/*
 * Collects the compositor's globals once into a static that callers share by reference. The first
 * call to globals() listens on a new registry and makes a round trip, during which on_global binds
 * what it recognises; later calls return the same pointers without looking at their display
 * argument.
 */
#include "platform/wayland_globals.h"

#include <gdk/gdkwayland.h>
#include <wayland-client.h>

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "xdg-output-unstable-v1-client-protocol.h"

namespace velune::platform::wayland {

namespace {

// The flag is kept apart from the pointers because all of them being null is a valid answer, which
// must not lead to asking again.
struct Bound {
  bool asked = false;
  Globals globals;
};

Bound& bound() {
  static Bound found;
  return found;
}

void* bind(wl_registry* registry, std::uint32_t name, const wl_interface* interface,
           std::uint32_t offered, std::uint32_t wanted) {
  // Binding a higher version than the compositor offers is a protocol error, which would end GDK's
  // connection too.
  return wl_registry_bind(registry, name, interface, std::min(offered, wanted));
}

void on_global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
               std::uint32_t version) {
  auto& globals = *static_cast<Globals*>(data);
  const std::string_view offered(interface);
  // The null checks keep the first global of a kind, so a repeated announcement does not replace a
  // pointer already handed out.
  if (offered == "wl_shm" && globals.shm == nullptr) {
    globals.shm = static_cast<wl_shm*>(bind(registry, name, &wl_shm_interface, version, 1));
  } else if (offered == "wl_subcompositor" && globals.subcompositor == nullptr) {
    globals.subcompositor = static_cast<wl_subcompositor*>(
        bind(registry, name, &wl_subcompositor_interface, version, 1));
  } else if (offered == "zxdg_output_manager_v1" && globals.output_manager == nullptr) {
    // Version 1 has all the outputs' places need: the place, the size, done.
    globals.output_manager = static_cast<zxdg_output_manager_v1*>(
        bind(registry, name, &zxdg_output_manager_v1_interface, version, 1));
  }
}

void on_global_remove(void*, wl_registry*, std::uint32_t) {}

constexpr wl_registry_listener kRegistryListener{&on_global, &on_global_remove};

}  // namespace

const Globals& globals(GdkDisplay* display) {
  Bound& found = bound();
  if (found.asked) return found.globals;
  found.asked = true;
  if (display == nullptr || !GDK_IS_WAYLAND_DISPLAY(display)) return found.globals;
  wl_registry* registry = wl_display_get_registry(gdk_wayland_display_get_wl_display(display));
  // The registry is kept, so the listener can still fill a null member later; its data is the
  // static, which stays valid.
  wl_registry_add_listener(registry, &kRegistryListener, &found.globals);
  gdk_display_sync(display);
  return found.globals;
}

}  // namespace velune::platform::wayland
