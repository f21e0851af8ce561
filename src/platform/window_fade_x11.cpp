// A window fading in over another on X11 (see window_fade.h). The picture
// is what the X server shows of the window below. The new window appears
// with it at full strength, and where X exposes it before GTK has drawn,
// the screen is left as it was (no background fill): the first frames look
// exactly like the window below.
#include <gtk/gtk.h>

#include "platform/backends.h"
#include "platform/window_fade.h"
#include "platform/x11_access.h"

namespace velune::platform {

namespace {

cairo_surface_t* picture_of(GtkWidget* below) {
  if (!gtk_widget_get_mapped(below)) return nullptr;
  GdkWindow* gdk_window = gtk_widget_get_window(below);
  if (gdk_window == nullptr) return nullptr;
  const int width = gdk_window_get_width(gdk_window);
  const int height = gdk_window_get_height(gdk_window);
  GdkPixbuf* pixels = gdk_pixbuf_get_from_window(gdk_window, 0, 0, width, height);
  if (pixels == nullptr) return nullptr;
  cairo_surface_t* picture = gdk_cairo_surface_create_from_pixbuf(pixels, 1, nullptr);
  g_object_unref(pixels);
  return picture;
}

void starting(GtkWidget* window) {
  x11::keep_screen_on_expose(window);
  on_x11::set_window_alpha(window, 255);
  if (GdkWindow* gdk_window = gtk_widget_get_window(window)) gdk_window_raise(gdk_window);
}

}  // namespace

namespace on_x11 {

Subscription fade_in_over(NativeWindow window, NativeWindow below,
                          std::chrono::milliseconds duration, std::function<void()> done) {
  return fade_with_picture(window, below, duration, std::move(done),
                           FadeHooks{&picture_of, &starting, nullptr, nullptr});
}

}  // namespace on_x11

}  // namespace velune::platform
