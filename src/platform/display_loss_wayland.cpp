// The Wayland compositor going away ends the program as display_loss.h
// says.
//
// GDK learns of it in its event source, logs one message of its own and
// ends the program with status 1 without a signal; gtk-layer-shell's and
// GDK's other calls on the broken connection fail quietly. So every message
// logged in the program passes through the writer here first, which ends
// the run as the loss when the connection has closed; any other message is
// written as GLib would write it.
#include <gdk/gdkwayland.h>
#include <gtk/gtk.h>

#include <cstdlib>

#include "platform/backends.h"
#include "platform/display_loss.h"
#include "platform/gtk_common.h"

namespace velune::platform {

namespace {

// A web process that ended because it lost its own connection may be told
// before this one's closes: the compositor's end closes them all at once.
constexpr int kClosingWaitMs = 50;

GLogWriterOutput on_log_message(GLogLevelFlags level, const GLogField* fields, gsize count,
                                gpointer data) {
  if (display_loss::connection_broken()) display_loss::end_now();
  return g_log_writer_default(level, fields, count, data);
}

}  // namespace

namespace on_wayland {

bool open_display(int lost_status) {
  const char* name = std::getenv("WAYLAND_DISPLAY");
  display_loss::prepare(lost_status, name != nullptr && *name != '\0' ? name : "wayland-0");
  g_log_set_writer_func(&on_log_message, nullptr, nullptr);
  // A page's process that loses its own connection first writes GDK's
  // message before it is ended: with its name in front, so that no reader
  // takes it for the program's.
  g_setenv("G_MESSAGES_PREFIXED", "all", FALSE);
  display_loss::take_crashes_while_broken();
  GdkDisplay* display = toolkit_display();
  if (display == nullptr || !GDK_IS_WAYLAND_DISPLAY(display)) return display != nullptr;
  display_loss::watch_socket(wl_display_get_fd(gdk_wayland_display_get_wl_display(display)));
  return true;
}

void end_run_if_display_lost() {
  if (display_loss::connection_broken(kClosingWaitMs)) display_loss::end_now();
}

}  // namespace on_wayland

}  // namespace velune::platform
