/*
 * Puts questions and requests to the X server through the display GDK has open. Each exported
 * function first asks for that display and gives a neutral answer (nothing, false, an empty list)
 * when the toolkit does not run on X11. Window ids are checked by as_xid or taken from a realised
 * widget, and the Xlib calls on them run between the push and pop of an error trap. State outlives
 * a call in two places: follow_host leaves a HostWatch that lives until the widget is destroyed,
 * and reparent leaves a trap pushed.
 */
#include "platform/x11_access.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xinerama.h>
#include <X11/extensions/Xrandr.h>
#include <X11/extensions/dpms.h>
#include <X11/extensions/shape.h>
#include <gdk/gdkx.h>

#include <cstdlib>
#include <limits>
#include <string_view>

#include "platform/gtk_common.h"

namespace velune::platform::x11 {

namespace {

// The gdk_x11 calls in the functions below need an X11 display, so another backend, such as
// Wayland, yields null here and the callers stop early.
GdkDisplay* x11_display() {
  GdkDisplay* display = toolkit_display();
  if (display == nullptr || !GDK_IS_X11_DISPLAY(display)) return nullptr;
  return display;
}

// The Xlib connection behind it, for calls on no window of ours.
Display* xlib_display() {
  GdkDisplay* display = x11_display();
  return display != nullptr ? gdk_x11_display_get_xdisplay(display) : nullptr;
}

// X ids are 32-bit numbers; anything else names no window.
std::optional<Window> as_xid(std::uint64_t number) {
  // Xlib sends only 32 bits of an id: without the upper bound 4294967297 would reach the server as
  // window 1. Zero is X's None.
  if (number == 0 || number > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
  return static_cast<Window>(number);
}

// Empty until the widget is realised. reparent, set_empty_shape and keep_screen_on_expose realise
// it first; follow_host, is_viewable and set_input_focus do not, and have no effect on an
// unrealised widget.
std::optional<Window> own_xid(GtkWidget* window) {
  GdkWindow* gdk_window = gtk_widget_get_window(window);
  if (gdk_window == nullptr || !GDK_IS_X11_WINDOW(gdk_window)) return std::nullopt;
  return gdk_x11_window_get_xid(gdk_window);
}

// Doubles as the test for existence: a window that is gone raises BadWindow, which the trap
// catches.
std::optional<XWindowAttributes> attributes(GdkDisplay* display, Window xid) {
  XWindowAttributes result{};
  gdk_x11_display_error_trap_push(display);
  const Status ok = XGetWindowAttributes(gdk_x11_display_get_xdisplay(display), xid, &result);
  // The pop stands first in the condition so that it runs on success and failure alike; a skipped
  // pop would leave the trap in place.
  if (gdk_x11_display_error_trap_pop(display) != 0 || ok == 0) return std::nullopt;
  return result;
}

// Allocated by follow_host, read by on_x_event and deleted by end_host_watch. It holds no
// reference on the widget; the "destroy" signal ends it in time.
struct HostWatch {
  GtkWidget* window;
  Window own;  // the widget's X window
  Window host;
  ResizeHandler on_resize;
};

GdkFilterReturn on_x_event(GdkXEvent* native, GdkEvent*, gpointer data) {
  const auto* event = static_cast<const XEvent*>(native);
  const auto* watch = static_cast<const HostWatch*>(data);
  // A ConfigureNotify also comes when the host merely moves, so on_resize can be called with an
  // unchanged size.
  if (event->type == ConfigureNotify && event->xconfigure.window == watch->host) {
    watch->on_resize(watch->window, Size{event->xconfigure.width, event->xconfigure.height});
  }
  if (event->type == DestroyNotify && event->xdestroywindow.window == watch->own) {
    // The watch goes with the widget. What GDK then asks of the X window
    // that is gone fails quietly (see reparent), and the event that told
    // of it is GDK's no more.
    gtk_widget_destroy(watch->window);
    // Destroying the widget has run end_host_watch, which deleted the watch: nothing may read it
    // from here on.
    return GDK_FILTER_REMOVE;
  }
  // GDK knows no window of the host's id and drops what it does not know.
  return GDK_FILTER_CONTINUE;
}

// GDK finds the filter by function and data together, so only this watch's filter goes. It must go
// before the delete, or a later event would reach freed memory.
void end_host_watch(GtkWidget*, gpointer data) {
  gdk_window_remove_filter(nullptr, &on_x_event, data);
  delete static_cast<HostWatch*>(data);
}

}  // namespace

WindowKind window_kind(std::uint64_t number) {
  GdkDisplay* display = x11_display();
  const auto xid = as_xid(number);
  if (display == nullptr || !xid) return WindowKind::none;
  const auto found = attributes(display, *xid);
  if (!found) return WindowKind::none;
  // A root window is recognised by its attributes, which name the window itself as the root of its
  // screen.
  return found->root == *xid ? WindowKind::root : WindowKind::other;
}

// The widget must be realised already, or nothing is watched. Another client may destroy the host
// at any time, hence the trap around XSelectInput.
void follow_host(GtkWidget* window, std::uint64_t number, ResizeHandler on_resize) {
  GdkDisplay* display = x11_display();
  const auto xid = as_xid(number);
  const auto own = own_xid(window);
  if (display == nullptr || !xid || !own) return;
  gdk_x11_display_error_trap_push(display);
  XSelectInput(gdk_x11_display_get_xdisplay(display), *xid, StructureNotifyMask);
  gdk_x11_display_error_trap_pop_ignored(display);
  auto* watch = new HostWatch{window, *own, *xid, on_resize};
  // A filter on no particular window sees the events of all, which it takes to hear of the host:
  // GDK has no GdkWindow for it.
  gdk_window_add_filter(nullptr, &on_x_event, watch);
  g_signal_connect(window, "destroy", reinterpret_cast<GCallback>(&end_host_watch), watch);
}

std::optional<Size> window_size(std::uint64_t number) {
  GdkDisplay* display = x11_display();
  const auto xid = as_xid(number);
  if (display == nullptr || !xid) return std::nullopt;
  const auto found = attributes(display, *xid);
  if (!found) return std::nullopt;
  return Size{found->width, found->height};
}

bool reparent(GtkWidget* window, std::uint64_t parent_number) {
  GdkDisplay* display = x11_display();
  const auto parent = as_xid(parent_number);
  if (display == nullptr || !parent || !attributes(display, *parent)) return false;
  // Realising creates the X window that is to be moved; before that there is no id to reparent.
  gtk_widget_realize(window);
  const auto own = own_xid(window);
  if (!own) return false;
  gdk_x11_display_error_trap_push(display);
  XReparentWindow(gdk_x11_display_get_xdisplay(display), *own, *parent, 0, 0);
  // This pop waits for the server, so a parent destroyed since the check above still ends in
  // false, with the traps balanced.
  if (gdk_x11_display_error_trap_pop(display) != 0) return false;
  // Never popped: later traps nest inside it and still see their own errors.
  gdk_x11_display_error_trap_push(display);
  return true;
}

bool is_viewable(GtkWidget* window) {
  GdkDisplay* display = x11_display();
  const auto own = own_xid(window);
  if (display == nullptr || !own) return false;
  const auto found = attributes(display, *own);
  // A mapped window inside an unmapped ancestor is IsUnviewable, so an embedded window is not
  // viewable while its host is hidden.
  return found && found->map_state == IsViewable;
}

void set_input_focus(GtkWidget* window) {
  GdkDisplay* display = x11_display();
  const auto own = own_xid(window);
  if (display == nullptr || !own) return;
  gdk_x11_display_error_trap_push(display);
  // The server answers BadMatch for a window that is not viewable, and the trap swallows it.
  // Should the window stop being viewable later, RevertToParent passes the focus to its nearest
  // viewable ancestor.
  XSetInputFocus(gdk_x11_display_get_xdisplay(display), *own, RevertToParent, CurrentTime);
  gdk_x11_display_error_trap_pop_ignored(display);
}

void set_empty_shape(GtkWidget* window, bool empty) {
  GdkDisplay* display = x11_display();
  if (display == nullptr) return;
  gtk_widget_realize(window);
  const auto own = own_xid(window);
  if (!own) return;
  Display* xdisplay = gdk_x11_display_get_xdisplay(display);
  gdk_x11_display_error_trap_push(display);
  // The bounding shape decides what shows, the input shape where the pointer is caught; both
  // change together.
  for (const int kind : {ShapeBounding, ShapeInput}) {
    if (empty) {
      // Setting a list of no rectangles makes the shape empty, whereas a mask of None, below,
      // removes the shape and so restores the full rectangle.
      XShapeCombineRectangles(xdisplay, *own, kind, 0, 0, nullptr, 0, ShapeSet, YXBanded);
    } else {
      XShapeCombineMask(xdisplay, *own, kind, 0, 0, None, ShapeSet);
    }
  }
  gdk_x11_display_error_trap_pop_ignored(display);
}

void keep_screen_on_expose(GtkWidget* window) {
  GdkDisplay* display = x11_display();
  if (display == nullptr) return;
  gtk_widget_realize(window);
  const auto own = own_xid(window);
  if (!own) return;
  gdk_x11_display_error_trap_push(display);
  // The setting belongs to the X window, not the widget: a widget unrealised and realised again
  // gets a new window without it.
  XSetWindowBackgroundPixmap(gdk_x11_display_get_xdisplay(display), *own, None);
  gdk_x11_display_error_trap_pop_ignored(display);
}

bool window_manager_running() {
  GdkDisplay* display = x11_display();
  if (display == nullptr) return false;
  const char* name =
      gdk_x11_screen_get_window_manager_name(gdk_display_get_default_screen(display));
  // GDK answers "unknown" when it finds no window manager's name, so that word counts as none
  // running.
  return name != nullptr && std::string_view(name) != "unknown";
}

std::optional<double> xft_dpi() {
  GdkDisplay* display = x11_display();
  if (display == nullptr) return std::nullopt;
  // The text belongs to Xlib and is not freed here.
  const char* text = XGetDefault(gdk_x11_display_get_xdisplay(display), "Xft", "dpi");
  if (text == nullptr) return std::nullopt;
  char* end = nullptr;
  const double dpi = std::strtod(text, &end);
  // Text with no leading number leaves end at its start. Written as a negation, the second test
  // refuses NaN along with 0 and negative numbers.
  if (end == text || !(dpi > 0.0)) return std::nullopt;
  return dpi;
}

std::vector<Area> xinerama_heads() {
  Display* xdisplay = xlib_display();
  if (xdisplay == nullptr) return {};
  if (XineramaIsActive(xdisplay) == False) return {};
  int count = 0;
  // When the query fails, count stays 0 and the loop is skipped. The array is Xlib's to allocate
  // and ours to free.
  XineramaScreenInfo* screens = XineramaQueryScreens(xdisplay, &count);
  std::vector<Area> heads;
  for (int index = 0; index < count; ++index) {
    const XineramaScreenInfo& head = screens[index];
    heads.push_back(Area{head.x_org, head.y_org, head.width, head.height});
  }
  if (screens != nullptr) XFree(screens);
  return heads;
}

std::vector<NamedOutput> randr_outputs() {
  Display* xdisplay = xlib_display();
  if (xdisplay == nullptr) return {};
  int event_base = 0;
  int error_base = 0;
  if (XRRQueryExtension(xdisplay, &event_base, &error_base) == False) return {};
  // The Current variant returns what the server already knows, without making it probe the outputs
  // again, which can be slow.
  XRRScreenResources* resources =
      XRRGetScreenResourcesCurrent(xdisplay, DefaultRootWindow(xdisplay));
  if (resources == nullptr) return {};
  std::vector<NamedOutput> outputs;
  for (int index = 0; index < resources->noutput; ++index) {
    XRROutputInfo* output = XRRGetOutputInfo(xdisplay, resources, resources->outputs[index]);
    if (output == nullptr) continue;
    // A connected output that is switched off has no CRTC and is left out. Two outputs mirroring
    // one CRTC are both listed, with the same area.
    if (output->connection == RR_Connected && output->crtc != 0) {
      if (XRRCrtcInfo* crtc = XRRGetCrtcInfo(xdisplay, resources, output->crtc)) {
        outputs.push_back({std::string(output->name, static_cast<std::size_t>(output->nameLen)),
                           Area{crtc->x, crtc->y, static_cast<int>(crtc->width),
                                static_cast<int>(crtc->height)}});
        XRRFreeCrtcInfo(crtc);
      }
    }
    XRRFreeOutputInfo(output);
  }
  XRRFreeScreenResources(resources);
  return outputs;
}

std::optional<Point> pointer_position() {
  Display* xdisplay = xlib_display();
  if (xdisplay == nullptr) return std::nullopt;
  Window root = 0;
  Window child = 0;
  int root_x = 0;
  int root_y = 0;
  int window_x = 0;
  int window_y = 0;
  unsigned int buttons = 0;
  // XQueryPointer writes through all of these pointers, so results not used here still need a
  // place to go.
  if (XQueryPointer(xdisplay, DefaultRootWindow(xdisplay), &root, &child, &root_x, &root_y,
                    &window_x, &window_y, &buttons) == False) {
    return std::nullopt;  // on another X screen
  }
  return Point{root_x, root_y};
}

std::optional<bool> screens_off() {
  Display* xdisplay = xlib_display();
  if (xdisplay == nullptr) return std::nullopt;
  int event_base = 0;
  int error_base = 0;
  if (DPMSQueryExtension(xdisplay, &event_base, &error_base) == False ||
      DPMSCapable(xdisplay) == False) {
    return std::nullopt;
  }
  CARD16 level = DPMSModeOn;
  BOOL enabled = False;
  if (DPMSInfo(xdisplay, &level, &enabled) == False) return std::nullopt;
  // With DPMS disabled the answer is false whatever the level; enabled, standby, suspend and off
  // all count as off.
  return enabled != False && level != DPMSModeOn;
}

}  // namespace velune::platform::x11
