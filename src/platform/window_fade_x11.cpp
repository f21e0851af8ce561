// A window fading in over another on X11. X without a compositing manager
// cannot blend two windows, so the blend is drawn inside the new window:
// GTK draws its web view first and the picture of the window below over it,
// less opaque at each frame. The new window appears with that picture at
// full strength, and where X exposes it before GTK has drawn, the screen is
// left as it was (no background fill): the first frames look exactly like
// the window below.
#include <gtk/gtk.h>

#include <functional>
#include <memory>
#include <utility>

#include "platform/backends.h"
#include "platform/gtk_common.h"
#include "platform/x11_access.h"

namespace velune::platform {

namespace {

struct Fade {
  Fade() = default;
  Fade(const Fade&) = delete;
  Fade& operator=(const Fade&) = delete;
  ~Fade() {
    if (picture != nullptr) cairo_surface_destroy(picture);
  }

  GtkWidget* window = nullptr;  // not owned: the fade ends with it
  cairo_surface_t* picture = nullptr;
  gint64 duration_us = 0;
  gint64 start_us = -1;   // at the first frame
  double strength = 1.0;  // of the picture: 1 shows only the window below
  std::function<void()> done;
  gulong draw_handler = 0;
  gulong destroy_handler = 0;
  guint tick = 0;
};

// The picture the window below shows now, or null when it is not on screen.
cairo_surface_t* picture_of(GtkWidget* below) {
  if (below == nullptr || !GTK_IS_WINDOW(below) || !gtk_widget_get_mapped(below)) return nullptr;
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

gboolean draw_picture(GtkWidget*, cairo_t* cairo, gpointer data) {
  const auto* fade = static_cast<const Fade*>(data);
  if (fade->picture == nullptr || fade->strength <= 0.0) return FALSE;
  cairo_save(cairo);
  cairo_set_source_surface(cairo, fade->picture, 0, 0);
  cairo_paint_with_alpha(cairo, fade->strength);
  cairo_restore(cairo);
  return FALSE;
}

// Takes the fade off the window; the window draws only itself from now on.
void finish(Fade& fade) {
  if (fade.window == nullptr) return;
  if (fade.tick != 0) gtk_widget_remove_tick_callback(fade.window, fade.tick);
  if (fade.draw_handler != 0) g_signal_handler_disconnect(fade.window, fade.draw_handler);
  if (fade.destroy_handler != 0) g_signal_handler_disconnect(fade.window, fade.destroy_handler);
  gtk_widget_queue_draw(fade.window);
  fade.tick = 0;
  fade.draw_handler = 0;
  fade.destroy_handler = 0;
  fade.window = nullptr;
}

gboolean on_frame(GtkWidget* window, GdkFrameClock* clock, gpointer data) {
  auto* fade = static_cast<Fade*>(data);
  const double progress = frame_progress(clock, fade->start_us, fade->duration_us);
  fade->strength = 1.0 - progress;
  gtk_widget_queue_draw(window);
  if (fade->strength > 0.0) return G_SOURCE_CONTINUE;
  fade->tick = 0;  // removed by returning G_SOURCE_REMOVE
  finish(*fade);
  // The owner may close windows now: nothing of the fade is touched after.
  if (fade->done) std::exchange(fade->done, nullptr)();
  return G_SOURCE_REMOVE;
}

void on_window_destroyed(GtkWidget*, gpointer data) {
  auto* fade = static_cast<Fade*>(data);
  fade->tick = 0;  // GTK drops them with the widget
  fade->draw_handler = 0;
  fade->destroy_handler = 0;
  fade->window = nullptr;
}

}  // namespace

namespace on_x11 {

Subscription fade_in_over(NativeWindow native, NativeWindow below,
                          std::chrono::milliseconds duration, std::function<void()> done) {
  if (native == nullptr || !GTK_IS_WINDOW(native)) return {};
  GtkWidget* window = GTK_WIDGET(native);
  auto fade = std::make_shared<Fade>();
  fade->window = window;
  fade->picture = picture_of(below != nullptr ? GTK_WIDGET(below) : nullptr);
  fade->duration_us = std::chrono::duration_cast<std::chrono::microseconds>(duration).count();
  fade->done = std::move(done);
  fade->draw_handler = g_signal_connect_after(
      window, "draw", reinterpret_cast<GCallback>(&draw_picture), fade.get());
  fade->destroy_handler = g_signal_connect(
      window, "destroy", reinterpret_cast<GCallback>(&on_window_destroyed), fade.get());
  x11::keep_screen_on_expose(window);
  set_window_alpha(native, 255);
  if (GdkWindow* gdk_window = gtk_widget_get_window(window)) gdk_window_raise(gdk_window);
  fade->tick = gtk_widget_add_tick_callback(window, &on_frame, fade.get(), nullptr);
  return Subscription([fade] { finish(*fade); });
}

}  // namespace on_x11

}  // namespace velune::platform
