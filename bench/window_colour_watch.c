/* Tells from outside when a program's window shows a colour: polls the
 * pixels of the window whose _NET_WM_PID is the given pid (through shared
 * memory, every 4 ms) and prints "seen" once at least MIN_PIXELS of them
 * are the colour (each channel within 4). Measures "on screen" the same way
 * for any program.
 *
 *   window_colour_watch PID RRGGBB MIN_PIXELS [TIMEOUT_MS]
 */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <stdio.h>
#include <stdlib.h>
#include <time.h>

#include "x11_window_pid.h"

/* The viewable top-level window of the pid, or None. */
static Window find_window(Display* display, long pid, Atom pid_atom) {
  Window root = 0;
  Window parent = 0;
  Window* children = NULL;
  unsigned count = 0;
  Window found = None;
  // XQueryTree lists the root's direct children from the bottom of the stack up, so with several
  // matching windows the loop below takes the lowest.
  if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0) {
    return None;
  }
  for (unsigned i = 0; i < count && found == None; ++i) {
    XWindowAttributes attributes;
    if (window_pid(display, children[i], pid_atom) == pid &&
        XGetWindowAttributes(display, children[i], &attributes) != 0 &&
        attributes.map_state == IsViewable) {
      found = children[i];
    }
  }
  if (children != NULL) XFree(children);
  return found;
}

static int near(unsigned long value, unsigned long wanted) {
  // Signed on purpose: unsigned subtraction would wrap when value is the smaller. For a wanted
  // 254, 250 gives -4 and passes, 249 gives -5 and fails.
  const long difference = (long)value - (long)wanted;
  return difference >= -4 && difference <= 4;
}

static long matching_pixels(XImage* image, unsigned long colour) {
  long count = 0;
  for (int y = 0; y < image->height; ++y) {
    for (int x = 0; x < image->width; ++x) {
      const unsigned long pixel = XGetPixel(image, x, y);
      // Each channel is judged alone, and bits above the lowest 24 are ignored. For 336699 a pixel
      // of 0x35649A counts, being off by 2, 2 and 1.
      if (near((pixel >> 16) & 0xff, (colour >> 16) & 0xff) &&
          near((pixel >> 8) & 0xff, (colour >> 8) & 0xff) && near(pixel & 0xff, colour & 0xff)) {
        ++count;
      }
    }
  }
  return count;
}

/* A shared-memory image of the window's size. */
struct Capture {
  // XShmCreateImage keeps a pointer to this in the image, so the struct must stay in place while
  // the image lives.
  XShmSegmentInfo segment;
  // NULL while nothing is held; prepare and release both go by it.
  XImage* image;
};

static void release(Display* display, struct Capture* capture) {
  if (capture->image == NULL) return;
  XShmDetach(display, &capture->segment);
  // For a shared-memory image this frees only the XImage, not the pixels, so the segment is
  // detached separately below.
  XDestroyImage(capture->image);
  shmdt(capture->segment.shmaddr);
  capture->image = NULL;
}

static int prepare(Display* display, struct Capture* capture, int width, int height) {
  // The segment is reused from poll to poll and replaced only when the window changes size.
  if (capture->image != NULL && capture->image->width == width &&
      capture->image->height == height) {
    return 1;
  }
  release(display, capture);
  const int screen = DefaultScreen(display);
  capture->image = XShmCreateImage(display, DefaultVisual(display, screen),
                                   (unsigned)DefaultDepth(display, screen), ZPixmap, NULL,
                                   &capture->segment, (unsigned)width, (unsigned)height);
  if (capture->image == NULL) return 0;
  capture->segment.shmid = shmget(
      IPC_PRIVATE, (size_t)capture->image->bytes_per_line * (size_t)height, IPC_CREAT | 0600);
  capture->segment.shmaddr = capture->image->data = shmat(capture->segment.shmid, NULL, 0);
  capture->segment.readOnly = False;
  XShmAttach(display, &capture->segment);
  // The server must have attached by id before the id is removed on the next line, so wait for it
  // here.
  XSync(display, False);
  shmctl(capture->segment.shmid, IPC_RMID, NULL);  // gone once both sides detach
  return 1;
}

int main(int argc, char** argv) {
  if (argc < 4) {
    fputs("usage: window_colour_watch PID RRGGBB MIN_PIXELS [TIMEOUT_MS]\n", stderr);
    return 2;
  }
  const long pid = strtol(argv[1], NULL, 10);
  const unsigned long colour = strtoul(argv[2], NULL, 16);
  const long wanted = strtol(argv[3], NULL, 10);
  const long timeout_ms = argc > 4 ? strtol(argv[4], NULL, 10) : 60000;
  Display* display = XOpenDisplay(NULL);
  if (display == NULL || !XShmQueryExtension(display)) {
    fputs("window_colour_watch: no display with shared memory\n", stderr);
    return 2;
  }
  // Xlib's default handler ends the process on an error, such as a window destroyed between two
  // requests.
  XSetErrorHandler(ignore_x_errors); /* windows come and go */
  const Atom pid_atom = XInternAtom(display, "_NET_WM_PID", False);

  const struct timespec pause = {0, 4000000};
  struct Capture capture = {{0}, NULL};
  int status = 1;
  Window window = None;
  // Counts pauses, not clock time: the default makes 15000 polls, and the time each grab takes
  // comes on top.
  for (long waited = 0; waited < timeout_ms; waited += 4) {
    if (window == None) window = find_window(display, pid, pid_atom);
    XWindowAttributes attributes;
    // The order matters: fresh attributes give the size for prepare, and the grab needs a viewable
    // window and an image that fits it.
    if (window != None && XGetWindowAttributes(display, window, &attributes) != 0 &&
        attributes.map_state == IsViewable &&
        prepare(display, &capture, attributes.width, attributes.height) &&
        XShmGetImage(display, window, capture.image, 0, 0, AllPlanes) &&
        matching_pixels(capture.image, colour) >= wanted) {
      puts("seen");
      fflush(stdout);
      status = 0;
      break;
    }
    nanosleep(&pause, NULL);
  }
  // Needs the open connection to detach, and does nothing if no image was ever made.
  release(display, &capture);
  XCloseDisplay(display);
  return status;
}
