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
#include <dirent.h>
#include <fcntl.h>
#include <gdk/gdkx.h>
#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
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

// Kills the processes this one started (WebKit's web and network
// processes): a page whose script hangs never notices that the program has
// gone, and would keep spinning. Each thread's children are listed in
// /proc/self/task/<thread>/children; only system calls are used here.
void kill_children() {
  const int tasks = ::open("/proc/self/task", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (tasks < 0) return;
  alignas(dirent64) char entries[4096];
  long size = 0;
  while ((size = ::syscall(SYS_getdents64, tasks, entries, sizeof entries)) > 0) {
    for (long offset = 0; offset < size;) {
      const auto* entry = reinterpret_cast<const dirent64*>(entries + offset);
      offset += entry->d_reclen;
      if (entry->d_name[0] < '0' || entry->d_name[0] > '9') continue;
      char path[64] = "/proc/self/task/";
      std::size_t length = 16;
      for (const char* c = entry->d_name; *c != '\0' && length < 40; ++c) path[length++] = *c;
      for (const char* c = "/children"; *c != '\0'; ++c) path[length++] = *c;
      path[length] = '\0';
      const int file = ::open(path, O_RDONLY | O_CLOEXEC);
      if (file < 0) continue;
      char text[1024];
      const ssize_t read = ::read(file, text, sizeof text);
      ::close(file);
      pid_t child = 0;
      for (ssize_t i = 0; i < read; ++i) {
        if (text[i] >= '0' && text[i] <= '9') {
          child = child * 10 + (text[i] - '0');
        } else if (child != 0) {
          ::kill(child, SIGKILL);
          child = 0;
        }
      }
      if (child != 0) ::kill(child, SIGKILL);
    }
  }
  ::close(tasks);
}

[[noreturn]] void end_now() {
  const LossReport& report = loss_report();
  // Only async-signal-safe calls from here.
  kill_children();
  ssize_t written = ::write(STDERR_FILENO, report.line, report.length);
  static_cast<void>(written);
  _exit(report.status);
}

int on_io_error(Display*) {
  end_now();
}

// The server has closed its end, or does within `wait_ms`: a hang-up, even
// with replies still unread.
bool connection_broken(int wait_ms = 0) {
  pollfd socket{loss_report().socket, POLLRDHUP, 0};
  if (socket.fd < 0) return false;
  int ready = 0;
  while ((ready = ::poll(&socket, 1, wait_ms)) < 0 && errno == EINTR) {
  }
  return ready > 0 && (socket.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0;
}

// A killed server closes its clients' connections one after the other; on
// a busy machine a driver's thread may crash on its own connection a
// moment before this one closes. A crash with the display there waits
// that long before it goes on.
constexpr int kClosingWaitMs = 500;

void on_crash(int signal_number) {
  if (connection_broken(kClosingWaitMs)) end_now();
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
  LossReport& report = loss_report();
  report.status = lost_status;
  set_line(XDisplayName(nullptr));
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
  report.socket = ConnectionNumber(sentinel);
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

void end_run_if_display_lost() {
  if (loss_report().socket < 0) return;
  // A server that is killed closes its clients' connections one after the
  // other, and on a busy machine a page's process may lose its own and end
  // before this one's closes. One round trip tells: a live server answers
  // at once; a dying one answers nothing and the connection closes, which
  // Xlib's I/O error handler above takes as the display's loss.
  GdkDisplay* display = gdk_display_get_default();
  if (!connection_broken() && display != nullptr && GDK_IS_X11_DISPLAY(display)) {
    XSync(gdk_x11_display_get_xdisplay(display), False);
  }
  if (connection_broken()) end_now();
}

}  // namespace on_x11

}  // namespace velune::platform
