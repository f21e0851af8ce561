// What both display systems do alike through GTK.
#pragma once

#include <gtk/gtk.h>

namespace velune::platform {

// A layered window turns visible when its page has loaded, which can be a
// moment before the web view's first frame. Until that frame the window's
// own background shows: black, as a screen going dark expects, rather than
// the theme's light grey flashing over the whole screen.
void paint_backdrop_black(GtkWindow* window);

// The window behind a native handle, or null when it is none.
GtkWindow* as_window(void* native);

// The dots per inch: the given figure when there is one (above zero), else
// GDK's font resolution, else 96 times the monitor's scale factor.
unsigned dpi_or_toolkit_dpi(double dpi, GdkMonitor* monitor);

// GDK's default display, GTK being set up first when no web view has done
// that yet (a mode may ask for the monitors before it makes a window);
// null without a display.
GdkDisplay* toolkit_display();

// How far a change that began at the first frame has come, from 0 to 1,
// at this frame of the window's clock: start_us is set at the first call.
double frame_progress(GdkFrameClock* clock, gint64& start_us, gint64 duration_us);

}  // namespace velune::platform
