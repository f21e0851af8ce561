/* Tells when a program's page has reported ready, from outside: Velune's
 * screen-saver window takes the keyboard focus in its ready handler (the
 * same moment it turns opaque). Polls the X focus every millisecond and
 * prints "focus" once it is on a window whose _NET_WM_PID is the given pid.
 *
 *   saver_focus_watch PID [TIMEOUT_MS]
 */
#include <X11/Xlib.h>

#include <stdio.h>
#include <stdlib.h>
#include <time.h>

#include "x11_window_pid.h"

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
  XSetErrorHandler(ignore_x_errors); /* windows come and go */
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
