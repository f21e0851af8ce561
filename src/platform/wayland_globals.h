// The compositor's globals the Wayland backend binds for itself, on GDK's
// connection and its event queue (so that their events come in order with
// GDK's own), beside those GDK binds.
#pragma once

#include <gtk/gtk.h>

struct wl_shm;
struct wl_subcompositor;
struct zxdg_output_manager_v1;

namespace velune::platform::wayland {

struct Globals {
  wl_shm* shm = nullptr;
  wl_subcompositor* subcompositor = nullptr;
  zxdg_output_manager_v1* output_manager = nullptr;
};

// Bound the first time (one round trip to the compositor), for the
// display's lifetime, which is the program's; a member is null where the
// compositor offers none, all of them on a display that is no Wayland one.
const Globals& globals(GdkDisplay* display);

}  // namespace velune::platform::wayland
