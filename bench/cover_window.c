/* Covers the whole screen with a plain window of its own, above every other
 * window, as another program's window covers a screen saver: prints
 * "covered" once the window is on the screen and stays until it is ended
 * (SIGTERM). Its window goes with it.
 *
 *   cover_window
 */
#include <X11/Xlib.h>

#include <stdio.h>

int main(void) {
  Display* display = XOpenDisplay(NULL);
  if (display == NULL) {
    fputs("cover_window: no display\n", stderr);
    return 2;
  }
  const int screen = DefaultScreen(display);
  XSetWindowAttributes attributes = {0};
  attributes.override_redirect = True;  // no window manager moves it
  attributes.background_pixel = BlackPixel(display, screen);
  attributes.event_mask = ExposureMask;
  const Window window = XCreateWindow(
      display, RootWindow(display, screen), 0, 0, (unsigned)DisplayWidth(display, screen),
      (unsigned)DisplayHeight(display, screen), 0, CopyFromParent, InputOutput, CopyFromParent,
      CWOverrideRedirect | CWBackPixel | CWEventMask, &attributes);
  XMapRaised(display, window);
  XEvent event;
  do {
    XNextEvent(display, &event);
  } while (event.type != Expose);
  puts("covered");
  fflush(stdout);
  for (;;) XNextEvent(display, &event);
}
