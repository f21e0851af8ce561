// The X server behind GDK, and the few Xlib calls the window services make
// on windows that may be gone (foreign parents): every one is trapped, so a
// window that does not exist changes nothing and never ends the program.
#pragma once

#include <gtk/gtk.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/monitor_choice.h"
#include "platform/window_services.h"

namespace velune::platform::x11 {

struct Size {
  int width = 0;
  int height = 0;
};

// The size of the X window, or nothing when no such window exists.
std::optional<Size> window_size(std::uint64_t xid);

// Whether the X window exists, and whether it is a screen's root window.
enum class WindowKind { none, root, other };
WindowKind window_kind(std::uint64_t xid);

// For as long as the widget lives inside the foreign X window: calls
// on_resize, from the loop, with the foreign window's new size each time it
// changes, and when the foreign window is destroyed, taking the widget's X
// window with it, destroys the widget before GDK finds its window gone
// under it (it would warn, and a frame callback of the widget's, as a fade
// has, would lose its frame clock half way: GTK's critical warnings). Each
// X client has its own event mask on a window, so the host's own events
// are untouched.
using ResizeHandler = void (*)(GtkWidget* window, Size size);
void follow_host(GtkWidget* window, std::uint64_t xid, ResizeHandler on_resize);

// Makes the widget's X window a child of the foreign X window at (0, 0).
// False when the parent does not exist.
//
// The foreign parent may be destroyed at any moment, taking our window with
// it; drawing already under way then fails with an X error, which GDK would
// take as fatal (it ends the program with status 1). So once embedded, the
// program keeps X errors trapped (and ignored) for the rest of its life.
bool reparent(GtkWidget* window, std::uint64_t parent_xid);

// True when the widget's X window is mapped and all its ancestors are.
bool is_viewable(GtkWidget* window);

// Gives the widget's X window the keyboard focus (it must be viewable).
void set_input_focus(GtkWidget* window);

// Gives the widget's X window an empty shape (nothing of it shows or takes
// input) or its full rectangle back. Set on the X window behind GDK's back:
// GDK goes on painting the window and the page goes on rendering, while the
// X server shows none of it.
void set_empty_shape(GtkWidget* window, bool empty);

// Lets the X server leave what the screen showed where the widget's X
// window is exposed, rather than filling it with a background first: a
// window that appears over another then shows nothing of its own until it
// has drawn.
void keep_screen_on_expose(GtkWidget* window);

// Whether a window manager (one that says so, as EWMH asks) runs.
bool window_manager_running();

// The Xft.dpi resource, or nothing.
std::optional<double> xft_dpi();

// The heads Xinerama lists, in its order; none when it is not active.
std::vector<Area> xinerama_heads();

// RandR's connected outputs that show a picture, by name, with their areas.
std::vector<NamedOutput> randr_outputs();

// Where the pointer is, in X pixels of the root window.
std::optional<Point> pointer_position();

// Whether the display has powered its screens down (DPMS off, standby or
// suspend); nothing when the server cannot power screens down (no DPMS
// extension, or a display that is not capable, as Xvfb).
std::optional<bool> screens_off();

}  // namespace velune::platform::x11
