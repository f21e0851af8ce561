// The display going away (its server ends, a logout, a broken connection)
// ends the program at once with one line of its own, whatever it is doing.
//
// Xlib learns of it as an I/O error, whose handler must not return; GDK's
// own handler ends with status 1 and a few lines of its own. A driver that
// speaks to the server on the same socket without Xlib (Mesa's GL through
// xcb) may instead crash on the missing replies: a crash while the
// connection is broken is taken as the display's loss too; any other crash
// stays a crash.
#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>

#include "platform/backends.h"
#include "platform/gtk_common.h"
#include "platform/x11_access.h"

namespace velune::platform {

namespace {

// What the handlers need, set once before they are installed: a signal
// handler can reach nothing else.
struct LossReport {
  int status = 1;
  int socket = -1;
  char line[160] = {};
  std::size_t length = 0;
};

LossReport& loss_report() {
  static LossReport report;
  return report;
}

[[noreturn]] void end_now() {
  const LossReport& report = loss_report();
  // Only async-signal-safe calls from here.
  ssize_t written = ::write(STDERR_FILENO, report.line, report.length);
  static_cast<void>(written);
  _exit(report.status);
}

int on_io_error(Display*) {
  end_now();
}

// The server has closed its end: a hang-up, even with replies still unread.
bool connection_broken() {
  pollfd socket{loss_report().socket, POLLRDHUP, 0};
  if (::poll(&socket, 1, 0) < 0) return false;
  return (socket.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0;
}

void on_crash(int signal_number) {
  if (connection_broken()) end_now();
  // SA_RESETHAND put the default action back: the crash goes on as one.
  ::raise(signal_number);
}

void take_crashes_while_broken() {
  struct sigaction crash {};
  crash.sa_handler = &on_crash;
  crash.sa_flags = static_cast<int>(SA_RESETHAND | SA_NODEFER);
  sigemptyset(&crash.sa_mask);
  for (const int signal_number : {SIGSEGV, SIGBUS, SIGABRT}) {
    ::sigaction(signal_number, &crash, nullptr);
  }
}

void set_line(const char* display_name) {
  LossReport& report = loss_report();
  const int length = std::snprintf(report.line, sizeof report.line,
                                   "velune: the display %s went away; ending\n", display_name);
  report.length =
      length > 0 ? std::min(static_cast<std::size_t>(length), sizeof report.line - 1) : 0;
}

}  // namespace

namespace on_x11 {

bool open_display(int lost_status) {
  // GDK's opening of the display (its GL set-up above all) takes long
  // enough for the server to end meanwhile, so the watch starts before it,
  // on a connection of its own until GDK's exists.
  Display* sentinel = XOpenDisplay(nullptr);
  if (sentinel == nullptr) return false;
  LossReport& report = loss_report();
  report.status = lost_status;
  report.socket = ConnectionNumber(sentinel);
  set_line(DisplayString(sentinel));
  // GDK sets its own handler (status 1, mostly silent) as its X11 display
  // class is first set up, in the middle of opening the display: set up
  // now, so ours replaces it before any display opens.
  g_type_class_unref(g_type_class_ref(GDK_TYPE_X11_DISPLAY));
  XSetIOErrorHandler(&on_io_error);
  take_crashes_while_broken();

  GdkDisplay* display = toolkit_display();
  if (display == nullptr || !GDK_IS_X11_DISPLAY(display)) {
    XCloseDisplay(sentinel);
    return display != nullptr;
  }
  report.socket = ConnectionNumber(gdk_x11_display_get_xdisplay(display));
  XSetIOErrorHandler(&on_io_error);
  XCloseDisplay(sentinel);
  return true;
}

}  // namespace on_x11

}  // namespace velune::platform
