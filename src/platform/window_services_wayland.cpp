// The window services on Wayland, through GTK 3 and gtk-layer-shell.
//
// Covering a monitor: a layer-shell surface on the overlay layer, above
// panels, notifications and full-screen windows, anchored to all four edges
// of its output, with exclusive zone -1 (no panel's zone moves it). The
// surface must become a layer surface before GTK realizes the window: once
// realized, it is an ordinary surface that never gets a buffer, shows
// nothing and warns of nothing; so nothing here realizes a window early.
//
// Opacity: GTK paints a top-level window of an RGBA visual with the widget's
// opacity itself, so alpha 0 is a surface mapped on its output, laid out
// and rendered, that shows nothing and still takes input.
//
// The keyboard: only the primary monitor's surface asks for it, and then
// exclusively (no other client gets keys while it is there), from the
// moment it covers its output: Wayland shows no client another's keys, so
// a key pressed before the page is ready must come to the program's own
// (transparent) surface to end the run.
//
// Visibility: Wayland tells a client nothing of being covered, and a
// saver's surface on the overlay layer is covered only by another client's
// overlay; nothing is reported.
//
// Drawing: where pages are painted in software, a covering window shows its
// frames in buffers of its own (window_presenter_wayland.h).
//
// Windows that cover no monitor are ordinary windows that the compositor
// places: Wayland lets no client choose its position.
#include <gtk-layer-shell/gtk-layer-shell.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <vector>

#include "platform/backends.h"
#include "platform/gtk_common.h"
#include "platform/rendering_choice.h"
#include "platform/wayland_outputs.h"
#include "platform/wayland_session.h"
#include "platform/wayland_windows.h"
#include "platform/window_presenter_wayland.h"

namespace velune::platform {

namespace {

constexpr const char* kCoverKey = "velune-covered-area";
constexpr const char* kBlankCursorKey = "velune-blank-cursor";
constexpr const char* kLayeredKey = "velune-layered";
constexpr const char* kLayerNamespace = "velune";

GdkMonitor* toolkit_monitor_with(Area wanted) {
  GdkDisplay* display = gdk_display_get_default();
  for (int index = 0; display != nullptr && index < gdk_display_get_n_monitors(display); ++index) {
    GdkMonitor* monitor = gdk_display_get_monitor(display, index);
    if (wayland::monitor_area(monitor) == wanted) return monitor;
  }
  return nullptr;
}

// The compositor draws its cursor over every surface; over a saver's it is
// hidden, and stays hidden when the page asks for another (WebKit sets the
// cursor of its view's window as the page's pointer moves).
void on_cursor_changed(GObject* object, GParamSpec*, gpointer blank) {
  GdkWindow* window = GDK_WINDOW(object);
  if (gdk_window_get_cursor(window) != blank) gdk_window_set_cursor(window, GDK_CURSOR(blank));
}

void hide_cursor_in(GdkWindow* window, GdkCursor* blank) {
  if (g_object_get_data(G_OBJECT(window), kBlankCursorKey) == nullptr) {
    g_object_set_data_full(G_OBJECT(window), kBlankCursorKey, g_object_ref(blank), &g_object_unref);
    g_signal_connect(window, "notify::cursor", reinterpret_cast<GCallback>(&on_cursor_changed),
                     blank);
  }
  gdk_window_set_cursor(window, blank);
  GList* children = gdk_window_get_children(window);
  for (GList* child = children; child != nullptr; child = child->next) {
    hide_cursor_in(GDK_WINDOW(child->data), blank);
  }
  g_list_free(children);
}

// Once mapped, every window of the web view exists.
gboolean on_mapped(GtkWidget* widget, GdkEvent*, gpointer) {
  GdkWindow* window = gtk_widget_get_window(widget);
  if (window == nullptr) return FALSE;
  GdkCursor* blank = gdk_cursor_new_for_display(gdk_window_get_display(window), GDK_BLANK_CURSOR);
  hide_cursor_in(window, blank);
  g_object_unref(blank);
  return FALSE;
}

// Set up as a layer surface the first time; false for a window realized
// already, which can no longer become one.
bool make_layer_surface(GtkWindow* window) {
  if (gtk_layer_is_layer_window(window) != FALSE) return true;
  GtkWidget* widget = GTK_WIDGET(window);
  if (gtk_widget_get_realized(widget) != FALSE) return false;
  gtk_layer_init_for_window(window);
  gtk_layer_set_namespace(window, kLayerNamespace);
  gtk_layer_set_layer(window, GTK_LAYER_SHELL_LAYER_OVERLAY);
  for (const GtkLayerShellEdge edge : {GTK_LAYER_SHELL_EDGE_LEFT, GTK_LAYER_SHELL_EDGE_RIGHT,
                                       GTK_LAYER_SHELL_EDGE_TOP, GTK_LAYER_SHELL_EDGE_BOTTOM}) {
    gtk_layer_set_anchor(window, edge, TRUE);
  }
  gtk_layer_set_exclusive_zone(window, -1);
  gtk_layer_set_keyboard_mode(window, GTK_LAYER_SHELL_KEYBOARD_MODE_NONE);
  g_signal_connect(window, "map-event", reinterpret_cast<GCallback>(&on_mapped), nullptr);
  return true;
}

// An RGBA visual, so that GTK paints the window with its opacity (see
// above); only possible before it is realized.
void allow_transparency(GtkWidget* widget) {
  if (gtk_widget_get_realized(widget) != FALSE) return;
  if (GdkVisual* visual = gdk_screen_get_rgba_visual(gtk_widget_get_screen(widget))) {
    gtk_widget_set_visual(widget, visual);
  }
}

}  // namespace

namespace wayland {

std::optional<Area> covered_area(GtkWidget* toplevel) {
  const auto* area = static_cast<const Area*>(g_object_get_data(G_OBJECT(toplevel), kCoverKey));
  return area != nullptr ? std::optional(*area) : std::nullopt;
}

}  // namespace wayland

namespace on_wayland {

void use_display() {
  gdk_set_allowed_backends("wayland");
}

unsigned system_dpi() {
  // GDK's font resolution follows the desktop's scaling setting.
  GdkDisplay* display = gdk_display_get_default();
  return dpi_or_toolkit_dpi(0.0,
                            display != nullptr ? gdk_display_get_monitor(display, 0) : nullptr);
}

void place_window(NativeWindow native, Area area, bool bring_to_top) {
  GtkWindow* window = as_window(native);
  if (window == nullptr) return;
  if (area.width <= 0 || area.height <= 0) {
    gtk_widget_hide(GTK_WIDGET(window));
    return;
  }
  // Only the size: the compositor chooses where a window goes.
  gtk_window_resize(window, area.width, area.height);
  gtk_widget_show(GTK_WIDGET(window));
  if (bring_to_top) gtk_window_present(window);
}

void set_window_alpha(NativeWindow native, std::uint8_t alpha) {
  GtkWindow* window = as_window(native);
  if (window == nullptr) return;
  GtkWidget* widget = GTK_WIDGET(window);
  if (g_object_get_data(G_OBJECT(window), kLayeredKey) == nullptr) {
    paint_backdrop_black(window);
    allow_transparency(widget);
    g_object_set_data(G_OBJECT(window), kLayeredKey, window);
  }
  gtk_widget_set_opacity(widget, alpha / 255.0);
}

void cover_monitor(NativeWindow native, Area monitor) {
  GtkWindow* window = as_window(native);
  if (window == nullptr) return;
  gtk_window_set_decorated(window, FALSE);
  g_object_set_data_full(G_OBJECT(window), kCoverKey, new Area(monitor),
                         [](gpointer data) { delete static_cast<Area*>(data); });
  if (!make_layer_surface(window)) {
    // Realized before it was asked to cover: the best an ordinary window can.
    gtk_window_fullscreen(window);
  } else if (platform::rendering() == Rendering::software) {
    wayland::present_in_own_buffers(window);
  }
  gtk_layer_set_monitor(window, toolkit_monitor_with(monitor));
  if (gtk_layer_is_layer_window(window) != FALSE) {
    const std::vector<Monitor> all = on_wayland::monitors();
    const bool primary = std::any_of(all.begin(), all.end(), [&](const Monitor& each) {
      return each.primary && each.area == monitor;
    });
    gtk_layer_set_keyboard_mode(window, primary ? GTK_LAYER_SHELL_KEYBOARD_MODE_EXCLUSIVE
                                                : GTK_LAYER_SHELL_KEYBOARD_MODE_NONE);
  }
  gtk_widget_show(GTK_WIDGET(window));
}

Embedding embed_into(NativeWindow, ForeignWindow) {
  // Another program's window is an X window; the run chooses X11 for it.
  return Embedding::no_such_window;
}

Area client_area(ForeignWindow) {
  return {};
}

void give_keyboard_to(void* browser_controller) {
  if (browser_controller == nullptr || !GTK_IS_WIDGET(browser_controller)) return;
  GtkWidget* view = GTK_WIDGET(browser_controller);
  gtk_widget_grab_focus(view);
  GtkWidget* top = gtk_widget_get_toplevel(view);
  if (!GTK_IS_WINDOW(top)) return;
  if (gtk_layer_is_layer_window(GTK_WINDOW(top)) != FALSE) {
    gtk_layer_set_keyboard_mode(GTK_WINDOW(top), GTK_LAYER_SHELL_KEYBOARD_MODE_EXCLUSIVE);
  } else {
    gtk_window_present(GTK_WINDOW(top));
  }
}

void watch_visibility(NativeWindow, std::function<void(bool seen)>) {
  // Nothing to tell (see above): the page draws on.
}

Rendering rendering() {
  return rendering_for(
      WaylandGraphics{wayland::has_render_node(), wayland::ask_compositor().dmabuf});
}

}  // namespace on_wayland

}  // namespace velune::platform
