/* Holds a virtual pointer on the compositor's seat until it is told to end
 * (SIGTERM or SIGINT), so that a headless compositor, whose seat has no
 * devices of its own, has a pointer that `swaymsg seat - cursor` can move
 * and press. Speaks the wlr virtual-pointer protocol (version 1 is enough:
 * the pointer is not tied to an output).
 *
 *   virtual_pointer        prints "ready" once the compositor has the device
 *
 * Status 0 when ended by a signal, 1 when the display or the protocol is
 * missing or the connection breaks. */
#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <wayland-client.h>

#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"

struct globals {
  struct wl_seat* seat;
  struct zwlr_virtual_pointer_manager_v1* manager;
};

static volatile sig_atomic_t ending = 0;

static void on_signal(int signal_number) {
  (void)signal_number;
  ending = 1;
}

static void on_global(void* data, struct wl_registry* registry, uint32_t name,
                      const char* interface, uint32_t version) {
  struct globals* found = data;
  (void)version;
  if (strcmp(interface, wl_seat_interface.name) == 0 && found->seat == NULL) {
    found->seat = wl_registry_bind(registry, name, &wl_seat_interface, 1);
  } else if (strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0) {
    found->manager =
        wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1);
  }
}

static void on_global_remove(void* data, struct wl_registry* registry, uint32_t name) {
  (void)data;
  (void)registry;
  (void)name;
}

static const struct wl_registry_listener registry_listener = {on_global, on_global_remove};

int main(void) {
  struct wl_display* display = wl_display_connect(NULL);
  if (display == NULL) {
    fprintf(stderr, "virtual_pointer: no Wayland display\n");
    return 1;
  }
  struct globals found = {NULL, NULL};
  struct wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &registry_listener, &found);
  wl_display_roundtrip(display);
  if (found.manager == NULL) {
    fprintf(stderr, "virtual_pointer: the compositor offers no virtual pointers\n");
    wl_display_disconnect(display);
    return 1;
  }
  struct zwlr_virtual_pointer_v1* pointer =
      zwlr_virtual_pointer_manager_v1_create_virtual_pointer(found.manager, found.seat);
  /* A frame with no motion: the device exists once the compositor has read it. */
  zwlr_virtual_pointer_v1_frame(pointer);
  if (wl_display_roundtrip(display) < 0) {
    fprintf(stderr, "virtual_pointer: the compositor refused the pointer\n");
    return 1;
  }

  struct sigaction action;
  memset(&action, 0, sizeof action);
  action.sa_handler = on_signal;
  sigaction(SIGTERM, &action, NULL);
  sigaction(SIGINT, &action, NULL);
  printf("ready\n");
  fflush(stdout);

  /* Only the compositor's answers are read; a broken connection ends it. */
  struct pollfd watched = {wl_display_get_fd(display), POLLIN, 0};
  int status = 0;
  while (!ending) {
    wl_display_flush(display);
    if (poll(&watched, 1, -1) < 0) {
      if (errno == EINTR) continue;
      status = 1;
      break;
    }
    if (wl_display_dispatch(display) < 0) {
      status = 1;
      break;
    }
  }
  zwlr_virtual_pointer_v1_destroy(pointer);
  zwlr_virtual_pointer_manager_v1_destroy(found.manager);
  if (found.seat != NULL) wl_seat_destroy(found.seat);
  wl_registry_destroy(registry);
  wl_display_flush(display);
  wl_display_disconnect(display);
  return status;
}
