#include "platform/window_fade.h"

#include <memory>
#include <utility>

#include "platform/gtk_common.h"

namespace velune::platform {

namespace {

struct Fade {
  Fade() = default;
  Fade(const Fade&) = delete;
  Fade& operator=(const Fade&) = delete;
  ~Fade() {
    if (picture != nullptr) cairo_surface_destroy(picture);
    if (below != nullptr) g_object_remove_weak_pointer(G_OBJECT(below), as_weak(&below));
  }
  static gpointer* as_weak(GtkWidget** pointer) { return reinterpret_cast<gpointer*>(pointer); }

  GtkWidget* window = nullptr;  // not owned: the fade ends with it
  GtkWidget* below = nullptr;   // not owned: null once it is gone
  FadeHooks hooks;
  cairo_surface_t* picture = nullptr;
  gint64 duration_us = 0;
  gint64 start_us = -1;   // at the first frame
  int frames = 0;         // ticks of the window's clock so far
  double strength = 1.0;  // of the picture: 1 shows only the window below
  std::function<void()> done;
  gulong draw_handler = 0;
  gulong destroy_handler = 0;
  guint tick = 0;
};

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
  // A window's clock ticks once the display has taken its last frame: at
  // the second tick the first is on screen.
  if (++fade->frames == 2 && fade->below != nullptr && fade->hooks.first_frame_shown != nullptr) {
    fade->hooks.first_frame_shown(fade->below);
  }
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

// Ending the subscription before the fade's end.
void end_early(Fade& fade) {
  const bool under_way = fade.window != nullptr;
  finish(fade);
  if (under_way && fade.below != nullptr && fade.hooks.ended_early != nullptr) {
    fade.hooks.ended_early(fade.below);
  }
}

}  // namespace

Subscription fade_with_picture(NativeWindow native, NativeWindow below,
                               std::chrono::milliseconds duration, std::function<void()> done,
                               const FadeHooks& hooks) {
  if (native == nullptr || !GTK_IS_WINDOW(native)) return {};
  GtkWidget* window = GTK_WIDGET(native);
  auto fade = std::make_shared<Fade>();
  fade->window = window;
  fade->hooks = hooks;
  if (below != nullptr && GTK_IS_WINDOW(below)) {
    fade->below = GTK_WIDGET(below);
    g_object_add_weak_pointer(G_OBJECT(fade->below), Fade::as_weak(&fade->below));
    fade->picture = hooks.picture_of(fade->below);
  }
  fade->duration_us = std::chrono::duration_cast<std::chrono::microseconds>(duration).count();
  fade->done = std::move(done);
  fade->draw_handler = g_signal_connect_after(
      window, "draw", reinterpret_cast<GCallback>(&draw_picture), fade.get());
  fade->destroy_handler = g_signal_connect(
      window, "destroy", reinterpret_cast<GCallback>(&on_window_destroyed), fade.get());
  hooks.starting(window);
  fade->tick = gtk_widget_add_tick_callback(window, &on_frame, fade.get(), nullptr);
  return Subscription([fade] { end_early(*fade); });
}

}  // namespace velune::platform
