// The user's input on the whole screen, on X11: XInput 2 raw events on the
// root window, on a connection of the watch's own.
//
// Raw events report the devices themselves, before the X server decides
// which window gets the event: the watch sees a key or a click whatever
// window, frame or grab has it, and since XInput 2.1 whoever else grabs the
// devices. They reach this process even when a web process hangs or dies,
// since nothing of the page lies on their way. An own connection keeps the
// event selection on the root window apart from GDK's, which selects device
// changes there and would lose them to ours; GDK ignores X errors on
// connections it did not open.
//
// Raw motion carries device deltas, not positions (and none that a pointer
// acceleration has seen), so the pointer's place is asked for (on GDK's
// connection) once per batch of motion events.
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <gdk/gdkx.h>
#include <glib-unix.h>
#include <gtk/gtk.h>

#include <memory>

#include "platform/backends.h"
#include "platform/gtk_common.h"
#include "platform/x11_access.h"

namespace velune::platform {

namespace {

// Buttons 4 to 7 are the wheels, up, down, left and right.
constexpr int kFirstWheelButton = 4;
constexpr int kLastWheelButton = 7;

struct DisplayCloser {
  void operator()(Display* display) const { XCloseDisplay(display); }
};
using Connection = std::unique_ptr<Display, DisplayCloser>;

struct InputWatch {
  Connection connection;
  int xi_opcode = 0;
  std::function<void(const UserInput&)> on_input;
};

// The extension's opcode when the server speaks XInput 2.1 or later (raw
// events for every client, whoever grabs), and whether it has touch (2.2).
struct XiSupport {
  int opcode = 0;
  bool touch = false;
};

std::optional<XiSupport> xi_support(Display* display) {
  int opcode = 0;
  int first_event = 0;
  int first_error = 0;
  if (XQueryExtension(display, "XInputExtension", &opcode, &first_event, &first_error) == False) {
    return std::nullopt;
  }
  int major = 2;
  int minor = 2;
  if (XIQueryVersion(display, &major, &minor) != Success) return std::nullopt;
  if (major < 2 || (major == 2 && minor < 1)) return std::nullopt;
  return XiSupport{opcode, major > 2 || minor >= 2};
}

void select_raw_input(Display* display, bool touch) {
  unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
  XISetMask(bits, XI_RawKeyPress);
  XISetMask(bits, XI_RawButtonPress);
  XISetMask(bits, XI_RawMotion);
  if (touch) XISetMask(bits, XI_RawTouchBegin);
  XIEventMask mask{XIAllMasterDevices, static_cast<int>(sizeof bits), bits};
  XISelectEvents(display, DefaultRootWindow(display), &mask, 1);
  XFlush(display);
}

std::optional<InputKind> kind_of(const XIRawEvent& raw) {
  switch (raw.evtype) {
    case XI_RawKeyPress:
      return InputKind::key;
    case XI_RawButtonPress:
      return raw.detail >= kFirstWheelButton && raw.detail <= kLastWheelButton ? InputKind::scroll
                                                                               : InputKind::button;
    case XI_RawTouchBegin:
      return InputKind::touch;
    case XI_RawMotion:
      return InputKind::motion;
    default:
      return std::nullopt;
  }
}

// The next event of the connection, when it is raw input.
std::optional<InputKind> next_input(const InputWatch& watch) {
  Display* display = watch.connection.get();
  XEvent event;
  XNextEvent(display, &event);
  XGenericEventCookie& cookie = event.xcookie;
  if (cookie.type != GenericEvent || cookie.extension != watch.xi_opcode) return std::nullopt;
  if (XGetEventData(display, &cookie) == False) return std::nullopt;
  const auto kind = kind_of(*static_cast<const XIRawEvent*>(cookie.data));
  XFreeEventData(display, &cookie);
  return kind;
}

// Everything that has come, in order; the motions of one batch as one,
// with the pointer's place after them.
gboolean on_readable(gint, GIOCondition, gpointer data) {
  const auto* watch = static_cast<const InputWatch*>(data);
  Display* display = watch->connection.get();
  bool moved = false;
  while (XPending(display) > 0) {
    const auto kind = next_input(*watch);
    if (!kind) continue;
    if (*kind == InputKind::motion) {
      moved = true;
    } else {
      watch->on_input(UserInput{*kind, {}});
    }
  }
  if (moved) {
    if (const auto pointer = x11::pointer_position()) {
      watch->on_input(UserInput{InputKind::motion, *pointer});
    }
  }
  return G_SOURCE_CONTINUE;
}

}  // namespace

namespace on_x11 {

std::optional<Point> pointer_position() {
  return x11::pointer_position();
}

Subscription watch_user_input(std::function<void(const UserInput&)> on_input) {
  GdkDisplay* display = toolkit_display();
  if (display == nullptr || !GDK_IS_X11_DISPLAY(display)) return {};
  // A display that has just gone is no display without XInput: a round
  // trip on GDK's connection ends the run for it (see open_display).
  const auto unwatched = [display] {
    XSync(gdk_x11_display_get_xdisplay(display), False);
    return Subscription{};
  };
  Connection connection(XOpenDisplay(gdk_display_get_name(display)));
  if (!connection) return unwatched();
  const auto support = xi_support(connection.get());
  if (!support) return unwatched();
  select_raw_input(connection.get(), support->touch);

  const int socket = ConnectionNumber(connection.get());
  auto* watch = new InputWatch{std::move(connection), support->opcode, std::move(on_input)};
  // The watch goes with the source, which never removes itself.
  const guint source =
      g_unix_fd_add_full(G_PRIORITY_DEFAULT, socket, G_IO_IN, &on_readable, watch,
                         [](gpointer data) { delete static_cast<InputWatch*>(data); });
  return Subscription([source] { g_source_remove(source); });
}

}  // namespace on_x11

}  // namespace velune::platform
