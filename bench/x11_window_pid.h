/* What the X helpers of the benchmarks share: finding a program's windows
 * by the pid GTK and Chromium put in _NET_WM_PID, on windows that may be
 * gone by the time they are asked about. */
#ifndef VELUNE_BENCH_X11_WINDOW_PID_H
#define VELUNE_BENCH_X11_WINDOW_PID_H

#include <X11/Xatom.h>
#include <X11/Xlib.h>

static int ignore_x_errors(Display* display, XErrorEvent* event) {
  (void)display;
  (void)event;
  return 0;
}

/* The window's _NET_WM_PID, or -1. */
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

#endif
