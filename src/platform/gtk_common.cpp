/*
 * Small GTK helpers that hold no state between calls: what must last, such as the start time of a
 * change, stays with the caller.
 */
#include "platform/gtk_common.h"

#include <algorithm>
#include <cmath>

namespace velune::platform {

void paint_backdrop_black(GtkWindow* window) {
  GtkCssProvider* provider = gtk_css_provider_new();
  gtk_css_provider_load_from_data(provider, "window { background-color: #000000; }", -1, nullptr);
  gtk_style_context_add_provider(gtk_widget_get_style_context(GTK_WIDGET(window)),
                                 GTK_STYLE_PROVIDER(provider),
                                 GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  g_object_unref(provider);  // the style context holds it
}

GtkWindow* as_window(void* native) {
  if (native == nullptr || !GTK_IS_WINDOW(native)) return nullptr;
  return GTK_WINDOW(native);
}

unsigned dpi_or_toolkit_dpi(double dpi, GdkMonitor* monitor) {
  constexpr unsigned kDefaultDpi = 96;
  // Written as a negation so that NaN counts as no figure too. GDK answers -1 when no resolution
  // is set, which leads on to the scale factor: a scale of 2 gives 96 x 2 = 192.
  if (!(dpi > 0.0)) {
    if (GdkScreen* screen = gdk_screen_get_default()) dpi = gdk_screen_get_resolution(screen);
  }
  if (!(dpi > 0.0)) {
    const int scale = monitor != nullptr ? gdk_monitor_get_scale_factor(monitor) : 1;
    dpi = kDefaultDpi * static_cast<double>(scale > 0 ? scale : 1);
  }
  const long rounded = std::lround(dpi);
  return rounded > 0 ? static_cast<unsigned>(rounded) : kDefaultDpi;
}

GdkDisplay* toolkit_display() {
  if (GdkDisplay* display = gdk_display_get_default()) return display;
  if (gtk_init_check(nullptr, nullptr) == FALSE) return nullptr;
  return gdk_display_get_default();
}

double frame_progress(GdkFrameClock* clock, gint64& start_us, gint64 duration_us) {
  const gint64 now = gdk_frame_clock_get_frame_time(clock);
  // A negative start means not begun, so the caller must pass one in at first. With a start of
  // 1000000 and a duration of 400000, a frame at 1100000 gives 0.25.
  if (start_us < 0) start_us = now;
  if (duration_us <= 0) return 1.0;
  return std::clamp(static_cast<double>(now - start_us) / static_cast<double>(duration_us), 0.0,
                    1.0);
}

}  // namespace velune::platform
