// A window fading in over another on Wayland. The compositor blends
// surfaces, so the window's own opacity rises from nothing to opaque, one
// step a frame, over the window below (left as it is for its owner).
#include <gtk/gtk.h>

#include <functional>
#include <memory>
#include <utility>

#include "platform/backends.h"
#include "platform/gtk_common.h"

namespace velune::platform::on_wayland {

namespace {

struct Fade {
  GtkWidget* window = nullptr;  // not owned: the fade ends with it
  gint64 duration_us = 0;
  gint64 start_us = -1;  // at the first frame
  std::function<void()> done;
  gulong destroy_handler = 0;
  guint tick = 0;
};

// Takes the fade off the window, which is left opaque.
void finish(Fade& fade) {
  if (fade.window == nullptr) return;
  if (fade.tick != 0) gtk_widget_remove_tick_callback(fade.window, fade.tick);
  if (fade.destroy_handler != 0) g_signal_handler_disconnect(fade.window, fade.destroy_handler);
  set_window_alpha(fade.window, 255);
  fade.tick = 0;
  fade.destroy_handler = 0;
  fade.window = nullptr;
}

gboolean on_frame(GtkWidget* window, GdkFrameClock* clock, gpointer data) {
  auto* fade = static_cast<Fade*>(data);
  const double progress = frame_progress(clock, fade->start_us, fade->duration_us);
  set_window_alpha(window, static_cast<std::uint8_t>(progress * 255.0));
  if (progress < 1.0) return G_SOURCE_CONTINUE;
  fade->tick = 0;  // removed by returning G_SOURCE_REMOVE
  finish(*fade);
  // The owner may close windows now: nothing of the fade is touched after.
  if (fade->done) std::exchange(fade->done, nullptr)();
  return G_SOURCE_REMOVE;
}

void on_window_destroyed(GtkWidget*, gpointer data) {
  auto* fade = static_cast<Fade*>(data);
  fade->tick = 0;  // GTK drops them with the widget
  fade->destroy_handler = 0;
  fade->window = nullptr;
}

}  // namespace

Subscription fade_in_over(NativeWindow native, NativeWindow /*below*/,
                          std::chrono::milliseconds duration, std::function<void()> done) {
  if (native == nullptr || !GTK_IS_WINDOW(native)) return {};
  auto fade = std::make_shared<Fade>();
  fade->window = GTK_WIDGET(native);
  fade->duration_us = std::chrono::duration_cast<std::chrono::microseconds>(duration).count();
  fade->done = std::move(done);
  fade->destroy_handler = g_signal_connect(
      fade->window, "destroy", reinterpret_cast<GCallback>(&on_window_destroyed), fade.get());
  fade->tick = gtk_widget_add_tick_callback(fade->window, &on_frame, fade.get(), nullptr);
  return Subscription([fade] { finish(*fade); });
}

}  // namespace velune::platform::on_wayland
