// The window services on X11, through GTK 3 (the web-view layer's windows
// are GtkWindows). Pixels are GDK's application pixels: at the usual scale
// factor 1 they are the X server's pixels.
//
// Showing, hiding, shaping and raising of a new window are carried out
// together on the loop's first turn (a high-priority idle callback): a mode
// sets its window up completely before the loop runs, so the window is
// mapped once, with its final style, and a window that is to be embedded is
// never mapped as a top-level window that a window manager would take.
// After that first turn every change reaches X at once, in the order the
// program makes them (a page made visible, then focused, takes a click at
// once).
//
// Opacity: X11 without a compositing manager has no per-window alpha. A
// window at alpha 0 is mapped with an empty shape (nothing of it
// shows) or, under a window manager without a compositor, kept unmapped with
// its requests to show and raise remembered (see presence()). With a
// compositing manager the window's opacity carries the alpha; without one,
// alpha values between 1 and 254 show opaque.
//
// Visibility: X tells a window when others cover all of it (VisibilityNotify,
// FullyObscured) and when that ends. Screens powered down are polled (every
// 2 s, only where the server has DPMS): the DPMS extension of X servers
// before 21.1 sends no events.
#include <gtk/gtk.h>

#include <memory>
#include <optional>

#include "platform/backends.h"
#include "platform/gtk_common.h"
#include "platform/window_state.h"
#include "platform/x11_access.h"

namespace velune::platform {

namespace {

constexpr const char* kStateKey = "velune-window-state";
constexpr const char* kVisibilityKey = "velune-visibility-watch";
constexpr guint kScreenPollSeconds = 2;

void on_destroyed(GtkWidget* window, gpointer state) {
  static_cast<WindowState*>(state)->destroyed = true;
  (void)window;
}

// Lives as long as the window object: GTK frees it with the window.
WindowState& state_of(GtkWindow* window) {
  auto* state = static_cast<WindowState*>(g_object_get_data(G_OBJECT(window), kStateKey));
  if (state == nullptr) {
    state = new WindowState;
    g_object_set_data_full(G_OBJECT(window), kStateKey, state,
                           [](gpointer data) { delete static_cast<WindowState*>(data); });
    g_signal_connect(window, "destroy", reinterpret_cast<GCallback>(&on_destroyed), state);
  }
  return *state;
}

GdkMonitor* primary_gdk_monitor() {
  GdkDisplay* display = gdk_display_get_default();
  if (display == nullptr) return nullptr;
  GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
  // Without RandR's notion of a primary output (Xvfb), the first monitor.
  if (monitor == nullptr && gdk_display_get_n_monitors(display) > 0) {
    monitor = gdk_display_get_monitor(display, 0);
  }
  return monitor;
}

Area area_of(const GdkRectangle& rectangle) {
  return Area{rectangle.x, rectangle.y, rectangle.width, rectangle.height};
}

// The index of GDK's monitor with exactly that area, if there is one (a
// Xinerama head may be only part of one, see monitor_choice.h).
std::optional<int> toolkit_monitor_index(Area wanted) {
  GdkDisplay* display = gdk_display_get_default();
  for (int index = 0; display != nullptr && index < gdk_display_get_n_monitors(display); ++index) {
    GdkRectangle area{};
    gdk_monitor_get_geometry(gdk_display_get_monitor(display, index), &area);
    if (area_of(area) == wanted) return index;
  }
  return std::nullopt;
}

void raise_window(GtkWindow* window) {
  if (GdkWindow* gdk_window = gtk_widget_get_window(GTK_WIDGET(window))) {
    gdk_window_raise(gdk_window);
  }
}

// What watch_visibility asked for one window.
struct VisibilityWatch {
  VisibilityWatch() = default;
  VisibilityWatch(const VisibilityWatch&) = delete;
  VisibilityWatch& operator=(const VisibilityWatch&) = delete;
  ~VisibilityWatch() {
    if (screen_poll != 0) g_source_remove(screen_poll);
  }

  std::function<void(bool)> changed;
  bool reported_seen = true;  // a view draws until told otherwise
  guint screen_poll = 0;
};

VisibilityWatch* visibility_watch_of(GtkWindow* window) {
  return static_cast<VisibilityWatch*>(g_object_get_data(G_OBJECT(window), kVisibilityKey));
}

// Calls the watch back when whether the window can be seen has changed.
void report_visibility(GtkWindow* window) {
  VisibilityWatch* watch = visibility_watch_of(window);
  const WindowState& state = state_of(window);
  if (watch == nullptr || state.destroyed) return;
  const bool seen = can_be_seen(state);
  if (seen == watch->reported_seen) return;
  watch->reported_seen = seen;
  const std::function<void(bool)> changed = watch->changed;  // it may replace the watch
  changed(seen);
}

gboolean on_visibility(GtkWidget* widget, GdkEventVisibility* event, gpointer) {
  GtkWindow* window = GTK_WINDOW(widget);
  state_of(window).obscured = event->state == GDK_VISIBILITY_FULLY_OBSCURED;
  report_visibility(window);
  return FALSE;
}

gboolean on_screen_poll(gpointer data) {
  auto* window = static_cast<GtkWindow*>(data);
  state_of(window).screen_off = x11::screens_off().value_or(false);
  report_visibility(window);
  return G_SOURCE_CONTINUE;
}

// A window being destroyed reports nothing more.
void end_visibility_watch(GtkWidget* window, gpointer) {
  g_object_set_data(G_OBJECT(window), kVisibilityKey, nullptr);
}

Desktop desktop_of(const WindowState& state) {
  return Desktop{state.parent != 0, x11::window_manager_running(),
                 gdk_screen_is_composited(gdk_screen_get_default()) != FALSE};
}

// Brings what X shows in line with the remembered state.
void apply_state(GtkWindow* window) {
  WindowState& state = state_of(window);
  GtkWidget* widget = GTK_WIDGET(window);
  const Presence wanted = presence(state, desktop_of(state));
  // Shape and opacity first, so a window that maps never shows uninvited.
  const bool hidden = is_hidden_by_alpha(state);
  if (hidden != state.shaped_empty) {
    x11::set_empty_shape(widget, hidden);
    state.shaped_empty = hidden;
  }
  gtk_widget_set_opacity(widget, opacity(state));
  const bool mapped = gtk_widget_get_visible(widget);
  if (wanted == Presence::unmapped) {
    if (mapped) gtk_widget_hide(widget);
    // Still there on the X server, unmapped: a window without an area.
    gtk_widget_realize(widget);
    return;
  }
  if (!mapped) gtk_widget_show(widget);
  if (state.raise_requested) {
    raise_window(window);
    state.raise_requested = false;
  }
  report_visibility(window);  // the alpha counts too
}

gboolean on_sync(gpointer data) {
  auto* window = static_cast<GtkWindow*>(data);
  WindowState& state = state_of(window);
  state.sync_pending = false;
  state.synced_once = true;
  if (!state.destroyed) apply_state(window);
  return G_SOURCE_REMOVE;
}

// The first time before GTK's own resizing and drawing, which run at lower
// priorities; at once after that.
void request_sync(GtkWindow* window) {
  WindowState& state = state_of(window);
  if (state.destroyed) return;
  // The opacity at once: nothing shows before the first turn anyway, and a
  // web view that starts loading in a fully transparent window knows it.
  gtk_widget_set_opacity(GTK_WIDGET(window), opacity(state));
  if (state.synced_once) {
    apply_state(window);
    return;
  }
  if (state.sync_pending) return;
  state.sync_pending = true;
  g_idle_add_full(G_PRIORITY_HIGH_IDLE, &on_sync, g_object_ref(window), &g_object_unref);
}

void focus_once_mapped(GtkWidget* window);

gboolean on_mapped_for_focus(GtkWidget* window, GdkEvent*, gpointer) {
  g_signal_handlers_disconnect_by_func(window, reinterpret_cast<gpointer>(&on_mapped_for_focus),
                                       nullptr);
  focus_once_mapped(window);
  return FALSE;
}

// X refuses the focus for a window that is not viewable yet (a window
// manager maps it later): then it is given when the window shows.
void focus_once_mapped(GtkWidget* window) {
  if (x11::is_viewable(window)) {
    x11::set_input_focus(window);
    return;
  }
  g_signal_handlers_disconnect_by_func(window, reinterpret_cast<gpointer>(&on_mapped_for_focus),
                                       nullptr);
  g_signal_connect(window, "map-event", reinterpret_cast<GCallback>(&on_mapped_for_focus), nullptr);
}

// Moves and sizes without showing; a window without an area stays hidden,
// as X has no window of no size.
void set_geometry(GtkWindow* window, Area area) {
  WindowState& state = state_of(window);
  gtk_window_move(window, area.x, area.y);
  state.has_area = area.width > 0 && area.height > 0;
  if (state.has_area) gtk_window_resize(window, area.width, area.height);
}

// The host resized the window we are embedded in (xscreensaver's settings
// dialog does when the user resizes it): fill it again.
void on_host_resized(GtkWidget* widget, x11::Size size) {
  GtkWindow* window = GTK_WINDOW(widget);
  if (state_of(window).destroyed) return;
  set_geometry(window, Area{0, 0, size.width, size.height});
  request_sync(window);
}

}  // namespace

namespace on_x11 {

void use_display() {
  // Embedding, focus and stacking are done in X11's terms.
  gdk_set_allowed_backends("x11");
}

unsigned system_dpi() {
  // Xft.dpi is where X11 desktops keep the scaling setting; GDK's font
  // resolution follows it when a settings daemon sets it. The monitor's
  // physical size is not used: it says nothing about the chosen scaling.
  return dpi_or_toolkit_dpi(x11::xft_dpi().value_or(0.0), primary_gdk_monitor());
}

void place_window(NativeWindow native, Area area, bool bring_to_top) {
  GtkWindow* window = as_window(native);
  if (window == nullptr) return;
  WindowState& state = state_of(window);
  set_geometry(window, area);
  state.show_requested = true;
  if (bring_to_top) state.raise_requested = true;
  request_sync(window);
}

void set_window_alpha(NativeWindow native, std::uint8_t alpha) {
  GtkWindow* window = as_window(native);
  if (window == nullptr) return;
  WindowState& state = state_of(window);
  if (!state.layered) {
    paint_backdrop_black(window);
    state.layered = true;
  }
  state.alpha = alpha;
  request_sync(window);
}

void cover_monitor(NativeWindow native, Area monitor) {
  GtkWindow* window = as_window(native);
  if (window == nullptr) return;
  WindowState& state = state_of(window);
  gtk_window_set_decorated(window, FALSE);
  gtk_window_set_keep_above(window, TRUE);
  // The explicit geometry serves when no window manager is there to honour
  // the full-screen state, and for a head that is no monitor of GDK's: a
  // window manager would make the window full screen on all of GDK's one.
  set_geometry(window, monitor);
  if (const auto index = toolkit_monitor_index(monitor)) {
    gtk_window_fullscreen_on_monitor(window, gdk_screen_get_default(), *index);
  }
  state.show_requested = true;
  state.raise_requested = true;
  request_sync(window);
}

Embedding embed_into(NativeWindow native, ForeignWindow parent) {
  const auto parent_xid = static_cast<std::uint64_t>(parent);
  const x11::WindowKind kind = parent > 0 ? x11::window_kind(parent_xid) : x11::WindowKind::none;
  Embedding embedding = kind == x11::WindowKind::root    ? Embedding::whole_screen
                        : kind == x11::WindowKind::other ? Embedding::done
                                                         : Embedding::no_such_window;
  GtkWindow* window = as_window(native);
  if (window == nullptr) return embedding;
  WindowState& state = state_of(window);
  GtkWidget* widget = GTK_WIDGET(window);
  gtk_window_set_decorated(window, FALSE);
  gtk_window_set_keep_above(window, FALSE);
  // Normally it has never been mapped (see above); one that was shown in an
  // earlier turn of the loop leaves the screen first.
  const bool was_mapped = gtk_widget_get_visible(widget);
  if (was_mapped) gtk_widget_hide(widget);
  if (embedding == Embedding::done && !x11::reparent(widget, parent_xid)) {
    embedding = Embedding::no_such_window;  // gone in the meantime
  }
  Area area;
  if (embedding == Embedding::done) {
    state.parent = parent;
    // Watched before the size is read, so no change falls in between.
    x11::follow_host(widget, parent_xid, &on_host_resized);
    area = client_area(parent);
  }
  set_geometry(window, Area{0, 0, area.width, area.height});
  state.show_requested = true;
  request_sync(window);
  return embedding;
}

Area client_area(ForeignWindow window) {
  if (window <= 0) return {};
  const auto size = x11::window_size(static_cast<std::uint64_t>(window));
  if (!size) return {};
  return Area{0, 0, size->width, size->height};
}

void give_keyboard_to(void* browser_controller) {
  if (browser_controller == nullptr || !GTK_IS_WIDGET(browser_controller)) return;
  GtkWidget* view = GTK_WIDGET(browser_controller);
  gtk_widget_grab_focus(view);
  // Without a window manager nobody else gives the window the X focus, and
  // key presses would not reach the page.
  GtkWidget* top = gtk_widget_get_toplevel(view);
  if (gtk_widget_is_toplevel(top)) focus_once_mapped(top);
}

void watch_visibility(NativeWindow native, std::function<void(bool seen)> changed) {
  GtkWindow* window = as_window(native);
  if (window == nullptr || state_of(window).destroyed) return;
  GtkWidget* widget = GTK_WIDGET(window);
  if (g_signal_handler_find(window, G_SIGNAL_MATCH_FUNC, 0, 0, nullptr,
                            reinterpret_cast<gpointer>(&on_visibility), nullptr) == 0) {
    gtk_widget_add_events(widget, GDK_VISIBILITY_NOTIFY_MASK);
    if (GdkWindow* gdk_window = gtk_widget_get_window(widget)) {
      gdk_window_set_events(gdk_window,
                            static_cast<GdkEventMask>(gdk_window_get_events(gdk_window) |
                                                      GDK_VISIBILITY_NOTIFY_MASK));
    }
    g_signal_connect(window, "visibility-notify-event", reinterpret_cast<GCallback>(&on_visibility),
                     nullptr);
    g_signal_connect(window, "destroy", reinterpret_cast<GCallback>(&end_visibility_watch),
                     nullptr);
  }
  auto watch = std::make_unique<VisibilityWatch>();
  watch->changed = std::move(changed);
  if (const auto off = x11::screens_off()) {
    state_of(window).screen_off = *off;
    watch->screen_poll = g_timeout_add_seconds(kScreenPollSeconds, &on_screen_poll, window);
  }
  g_object_set_data_full(G_OBJECT(window), kVisibilityKey, watch.release(),
                         [](gpointer data) { delete static_cast<VisibilityWatch*>(data); });
  report_visibility(window);
}

std::optional<std::string> choose_file_natively(NativeWindow, FileChoice) {
  // GTK's dialog would differ from the one X11 users have always had here;
  // the caller's own serves.
  return std::nullopt;
}

}  // namespace on_x11

}  // namespace velune::platform
