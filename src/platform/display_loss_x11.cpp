// The X server going away ends the program as display_loss.h says.
//
// Xlib learns of it as an I/O error, whose handler must not return; GDK's
// own handler ends with status 1 and a few lines of its own. A driver that
// speaks to the server on the same socket without Xlib (Mesa's GL through
// xcb) may instead crash on the missing replies: a crash while the
// connection is broken is taken as the display's loss too; any other crash
// stays a crash.
#include <X11/Xlib.h>
#include <gdk/gdkx.h>

#include "platform/backends.h"
#include "platform/display_loss.h"
#include "platform/gtk_common.h"

namespace velune::platform {

namespace {

int on_io_error(Display*) {
  display_loss::end_now();
}

}  // namespace

namespace on_x11 {

bool open_display(int lost_status) {
  display_loss::prepare(lost_status, XDisplayName(nullptr));
  // GDK sets its own handler (status 1, mostly silent) as its X11 display
  // class is first set up, in the middle of opening the display: set up
  // now, so ours replaces it before any display opens. Even the first
  // connection's own start asks the server questions, which a server
  // ending meanwhile leaves unanswered.
  g_type_class_unref(g_type_class_ref(GDK_TYPE_X11_DISPLAY));
  XSetIOErrorHandler(&on_io_error);
  // GDK's opening of the display (its GL set-up above all) takes long
  // enough for the server to end meanwhile, so the watch starts before it,
  // on a connection of its own until GDK's exists.
  Display* sentinel = XOpenDisplay(nullptr);
  if (sentinel == nullptr) return false;
  display_loss::watch_socket(ConnectionNumber(sentinel));
  display_loss::take_crashes_while_broken();

  GdkDisplay* display = toolkit_display();
  if (display == nullptr || !GDK_IS_X11_DISPLAY(display)) {
    XCloseDisplay(sentinel);
    return display != nullptr;
  }
  display_loss::watch_socket(ConnectionNumber(gdk_x11_display_get_xdisplay(display)));
  XSetIOErrorHandler(&on_io_error);
  XCloseDisplay(sentinel);
  return true;
}

void end_run_if_display_lost() {
  // A server that is killed closes its clients' connections one after the
  // other, and on a busy machine a page's process may lose its own and end
  // before this one's closes. One round trip tells: a live server answers
  // at once; a dying one answers nothing and the connection closes, which
  // Xlib's I/O error handler above takes as the display's loss.
  GdkDisplay* display = gdk_display_get_default();
  if (!display_loss::connection_broken() && display != nullptr && GDK_IS_X11_DISPLAY(display)) {
    XSync(gdk_x11_display_get_xdisplay(display), False);
  }
  if (display_loss::connection_broken()) display_loss::end_now();
}

}  // namespace on_x11

}  // namespace velune::platform
