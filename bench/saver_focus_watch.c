/* Tells when a program's page has reported ready, from outside: Velune's
 * screen-saver window takes the keyboard focus in its ready handler (the
 * same moment it turns opaque). Polls the X focus every millisecond and
 * prints "focus" once it is on a window whose _NET_WM_PID is the given pid.
 *
 *   saver_focus_watch PID [TIMEOUT_MS]
 */
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <stdio.h>
#include <stdlib.h>
#include <time.h>

static int ignore_errors(Display* display, XErrorEvent* event) {
  (void)display;
  (void)event;
  return 0;  // the focused window may be gone by the time it is asked about
}

static long window_pid(Display* display, Window window, Atom pid_atom) {
  Atom type = None;
  int format = 0;
  unsigned long items = 0;
  unsigned long after = 0;
  unsigned char* data = NULL;
  long pid = -1;
  if (XGetWindowProperty(display, window, pid_atom, 0, 1, False, XA_CARDINAL, &type, &format,
                         &items, &after, &data) == Success &&
      data != NULL && format == 32 && items == 1) {
    pid = *(long*)data;
  }
  if (data != NULL) XFree(data);
  return pid;
}

int main(int argc, char** argv) {
  if (argc < 2) {
    fputs("usage: saver_focus_watch PID [TIMEOUT_MS]\n", stderr);
    return 2;
  }
  const long pid = strtol(argv[1], NULL, 10);
  const long timeout_ms = argc > 2 ? strtol(argv[2], NULL, 10) : 60000;
  Display* display = XOpenDisplay(NULL);
  if (display == NULL) {
    fputs("saver_focus_watch: no display\n", stderr);
    return 2;
  }
  XSetErrorHandler(ignore_errors);
  const Atom pid_atom = XInternAtom(display, "_NET_WM_PID", False);
  const struct timespec pause = {0, 1000000};
  for (long waited = 0; waited < timeout_ms; ++waited) {
    Window focus = None;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    if (focus != None && focus != PointerRoot && window_pid(display, focus, pid_atom) == pid) {
      puts("focus");
      fflush(stdout);
      XCloseDisplay(display);
      return 0;
    }
    nanosleep(&pause, NULL);
  }
  XCloseDisplay(display);
  return 1;
}
