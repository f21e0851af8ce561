// The user's input on Wayland. No client sees input meant for another, so
// the watch is on the program's own windows that cover a monitor: every
// event GTK delivers to any widget of them passes an emission hook on
// GtkWidget's "event" signal, which runs in this process before the web
// view's handlers send the event on to the page. A frame of another site, a
// hung script or a page that never loaded cannot hide it, and a page's
// process that died changes nothing here.
//
// Positions are the covered monitor's origin plus the place in its window;
// the pointer entering a window counts as a motion there (the first place
// the program learns: Wayland tells a client nothing of the pointer before
// it enters one of its surfaces).
#include <gtk/gtk.h>

#include <cmath>

#include "platform/backends.h"
#include "platform/wayland_windows.h"

namespace velune::platform {

namespace {

struct InputWatch {
  std::function<void(const UserInput&)> on_input;
};

// Where the pointer was last seen over a covering window: the one state
// the hook keeps, read by pointer_position().
std::optional<Point>& last_pointer() {
  static std::optional<Point> place;
  return place;
}

// The event's place in its top-level window (it comes in the coordinates
// of the GDK window it happened in, maybe the web view's own).
std::optional<Point> place_in_toplevel(const GdkEvent& event) {
  double x = 0;
  double y = 0;
  if (gdk_event_get_coords(&event, &x, &y) == FALSE || event.any.window == nullptr) {
    return std::nullopt;
  }
  GdkWindow* window = event.any.window;
  GdkWindow* top = gdk_window_get_toplevel(window);
  while (window != nullptr && window != top) {
    gdk_window_coords_to_parent(window, x, y, &x, &y);
    window = gdk_window_get_parent(window);
  }
  return Point{static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y))};
}

std::optional<InputKind> kind_of(const GdkEvent& event) {
  switch (event.type) {
    case GDK_KEY_PRESS:
      return InputKind::key;
    case GDK_BUTTON_PRESS:
      return InputKind::button;
    case GDK_SCROLL:
      return InputKind::scroll;
    case GDK_TOUCH_BEGIN:
      return InputKind::touch;
    case GDK_MOTION_NOTIFY:
    case GDK_ENTER_NOTIFY:
      return InputKind::motion;
    default:
      return std::nullopt;
  }
}

gboolean on_event(GSignalInvocationHint*, guint count, const GValue* values, gpointer data) {
  if (count < 2) return TRUE;
  auto* widget = static_cast<GtkWidget*>(g_value_get_object(&values[0]));
  const auto* event = static_cast<const GdkEvent*>(g_value_get_boxed(&values[1]));
  if (widget == nullptr || event == nullptr) return TRUE;
  const auto kind = kind_of(*event);
  if (!kind) return TRUE;
  const auto covered = wayland::covered_area(gtk_widget_get_toplevel(widget));
  if (!covered) return TRUE;
  UserInput input{*kind, {}};
  if (*kind == InputKind::motion) {
    const auto place = place_in_toplevel(*event);
    if (!place) return TRUE;
    input.pointer = Point{covered->x + place->x, covered->y + place->y};
    last_pointer() = input.pointer;
  }
  static_cast<const InputWatch*>(data)->on_input(input);
  return TRUE;  // the hook stays
}

}  // namespace

namespace on_wayland {

std::optional<Point> pointer_position() {
  return last_pointer();
}

Subscription watch_user_input(std::function<void(const UserInput&)> on_input) {
  const guint signal = g_signal_lookup("event", GTK_TYPE_WIDGET);
  if (signal == 0) return {};
  const gulong hook =
      g_signal_add_emission_hook(signal, 0, &on_event, new InputWatch{std::move(on_input)},
                                 [](gpointer data) { delete static_cast<InputWatch*>(data); });
  return Subscription([signal, hook] { g_signal_remove_emission_hook(signal, hook); });
}

}  // namespace on_wayland

}  // namespace velune::platform
