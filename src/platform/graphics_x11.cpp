// The rendering choice on X11, from the X server's extensions.
#include "platform/graphics_x11.h"

#include <X11/Xlib.h>
#include <gdk/gdkx.h>

#include "platform/backends.h"

namespace velune::platform {

namespace x11 {

namespace {

bool has_extension(Display* display, const char* name) {
  // XQueryExtension writes these three numbers through its pointers; they are dropped, as just the
  // extension's presence counts.
  int opcode = 0;
  int event = 0;
  int error = 0;
  return XQueryExtension(display, name, &opcode, &event, &error) != False;
}

}  // namespace

DisplayGraphics display_graphics() {
  GdkDisplay* display = gdk_display_get_default();
  // This must come before the X11 accessor below, which takes an X11 display alone.
  if (display == nullptr || !GDK_IS_X11_DISPLAY(display)) return {};
  Display* xdisplay = gdk_x11_display_get_xdisplay(display);
  // The values are matched to the members of DisplayGraphics by position, so their order matters.
  return DisplayGraphics{has_extension(xdisplay, "DRI3"), has_extension(xdisplay, "DRI2"),
                         has_extension(xdisplay, "NV-GLX")};
}

}  // namespace x11

Rendering on_x11::rendering() {
  return rendering_for(x11::display_graphics());
}

}  // namespace velune::platform
