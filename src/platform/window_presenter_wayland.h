// How a window that covers an output shows its frames on Wayland when pages
// are painted in software.
//
// GTK 3 hands the compositor a new shared-memory buffer for every frame of
// a window whose last buffer the compositor still holds (wlroots' software
// renderer holds it until the next one comes): it creates the memory (the
// kernel clears and maps it page by page), copies the whole last frame into
// it and draws the change over it. For a page that moves a little every
// frame, that is nearly all of the program's work.
//
// So GTK draws the window's own surface once, transparent, and no more;
// the window's picture goes to a subsurface above it, in buffers of its own
// that are used again once the compositor lets them go, each redrawn (by
// GTK, from the window's widgets) only where the window changed since that
// buffer last showed it, and damaged only there. The subsurface takes no
// input: the pointer, the keyboard and the cursor stay GTK's, on the
// window's own surface. A window of opacity 0 shows no buffer at all.
#pragma once

#include <gtk/gtk.h>

namespace velune::platform::wayland {

// From now on (or from its mapping, before which it has no surface), for as
// long as it lives. Only for a window that covers an output.
void present_in_own_buffers(GtkWindow* window);

}  // namespace velune::platform::wayland
