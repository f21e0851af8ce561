// A window fading in over another on Wayland (see window_fade.h). The
// picture is the window below drawn by GTK once more, into memory. The new
// window shows opaque with it at full strength, and once that frame is on
// screen the window below turns transparent, to input too: whichever of
// the two surfaces the compositor stacks on top, the screen shows the
// blend drawn in the new one. Ended early, the fade gives the window below
// its opacity and its input back, as its page stays.
#include <gtk/gtk.h>

#include "platform/backends.h"
#include "platform/window_fade.h"

namespace velune::platform {

namespace {

cairo_surface_t* picture_of(GtkWidget* below) {
  if (!gtk_widget_get_mapped(below)) return nullptr;
  const int width = gtk_widget_get_allocated_width(below);
  const int height = gtk_widget_get_allocated_height(below);
  if (width <= 0 || height <= 0) return nullptr;
  cairo_surface_t* picture = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  cairo_t* cairo = cairo_create(picture);
  gtk_widget_draw(below, cairo);
  cairo_destroy(cairo);
  return picture;
}

void starting(GtkWidget* window) {
  on_wayland::set_window_alpha(window, 255);
}

// The window below takes no input either: the pointer's events go to the
// new window from its next move, so none is sent to a surface about to be
// destroyed (whose events GDK drops).
void hide_below(GtkWidget* below) {
  on_wayland::set_window_alpha(below, 0);
  if (GdkWindow* window = gtk_widget_get_window(below)) {
    cairo_region_t* nothing = cairo_region_create();
    gdk_window_input_shape_combine_region(window, nothing, 0, 0);
    cairo_region_destroy(nothing);
  }
}

void show_below(GtkWidget* below) {
  on_wayland::set_window_alpha(below, 255);
  if (GdkWindow* window = gtk_widget_get_window(below)) {
    gdk_window_input_shape_combine_region(window, nullptr, 0, 0);
  }
}

}  // namespace

namespace on_wayland {

Subscription fade_in_over(NativeWindow window, NativeWindow below,
                          std::chrono::milliseconds duration, std::function<void()> done) {
  return fade_with_picture(window, below, duration, std::move(done),
                           FadeHooks{&picture_of, &starting, &hide_below, &show_below});
}

}  // namespace on_wayland

}  // namespace velune::platform
