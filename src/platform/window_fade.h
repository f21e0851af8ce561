// A window fading in over another, drawn inside the new window on both
// display systems: GTK draws its web view first and a picture of the
// window below over it, less opaque at each frame of the window's clock,
// from exactly the picture below to the new window alone. Neither needs
// the display to blend windows: X without a compositing manager cannot,
// and a Wayland compositor stacks two surfaces of one layer in an order of
// its own (sway puts the newer one under the older). What differs between
// them is in the hooks.
#pragma once

#include <gtk/gtk.h>

#include <chrono>
#include <functional>

#include "platform/window_services.h"

namespace velune::platform {

struct FadeHooks {
  // The picture the window below shows now, or null when it is not on
  // screen; the fade owns it.
  cairo_surface_t* (*picture_of)(GtkWidget* below) = nullptr;
  // Before the first frame: the window is to show (opaque) over the one
  // below.
  void (*starting)(GtkWidget* window) = nullptr;
  // The first frame, the picture at full strength, is on screen: from now
  // on the window below may show nothing of itself. Optional.
  void (*first_frame_shown)(GtkWidget* below) = nullptr;
  // The fade ended before its time (its subscription ended): the window
  // below shows itself again. Optional.
  void (*ended_early)(GtkWidget* below) = nullptr;
};

// See fade_in_over in window_services.h.
Subscription fade_with_picture(NativeWindow window, NativeWindow below,
                               std::chrono::milliseconds duration, std::function<void()> done,
                               const FadeHooks& hooks);

}  // namespace velune::platform
