/*
 * Looks at and drives an X display for tests: it reads windows into snapshots, waits until a
 * snapshot meets a condition, sends keys and clicks through XTest, and creates plain windows.
 * Requests that may hit a vanished window run inside guarded(), which turns an X error into a
 * false result by way of the shared g_last_error. Window lookups build on each other: children_of
 * feeds collect, all_windows lists the tree, info reads each window, and find_windows filters what
 * the waiting methods poll. TopLevelMapWatch and PlainWindow borrow the session's connection, so
 * the XSession must outlive them.
 */
#include "harness/x11_session.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <cstring>
#include <stdexcept>
#include <thread>

namespace velune::e2e {

namespace {

// Xlib reports errors through one process-wide handler; the tests are
// single-threaded, so one flag serves every guarded call.
int g_last_error = 0;

// Xlib's default handler ends the process on an error. This one notes the code and returns, so the
// test goes on; a later error overwrites an earlier one, which is enough for a check against 0.
int remember_error(Display*, XErrorEvent* event) {
  g_last_error = event->error_code;
  return 0;
}

// Runs the requests of `call` and tells whether the server refused any.
template <typename Call>
bool guarded(Display* display, Call call) {
  // Errors of requests sent earlier may still be on their way. Waiting for them before the flag is
  // cleared keeps them from being blamed on this call.
  XSync(display, False);
  g_last_error = 0;
  call();
  // Requests without a reply, such as XMoveResizeWindow, are only buffered when they return.
  // Without this second sync their errors would arrive after the flag had been read.
  XSync(display, False);
  return g_last_error == 0;
}

Atom atom(Display* display, const char* name) {
  // False creates the atom when the server does not know it yet, so a name no program has used
  // still gives a valid atom.
  return XInternAtom(display, name, False);
}

struct Property {
  Atom type = None;
  int format = 0;
  std::vector<unsigned char> bytes;  // items of `format` bits, as Xlib stores them
  unsigned long items = 0;
};

std::optional<Property> read_property(Display* display, WindowId window, const char* name) {
  Atom type = None;
  int format = 0;
  unsigned long items = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  const bool ok = guarded(display, [&] {
    // The length counts 32-bit units, so 1 << 20 reads at most 4 MiB of the value. AnyPropertyType
    // leaves it to the caller to check the type, as text_property does.
    XGetWindowProperty(display, window, atom(display, name), 0, 1 << 20, False, AnyPropertyType,
                       &type, &format, &items, &after, &data);
  });
  // A property the window does not have is no X error: the call succeeds with type None, so the
  // flag alone would not tell.
  if (!ok || type == None || data == nullptr) {
    if (data != nullptr) XFree(data);
    return std::nullopt;
  }
  // 32-bit items come as longs.
  const std::size_t item_size = format == 32 ? sizeof(long) : static_cast<std::size_t>(format / 8);
  // Where long has 8 bytes, three 32-bit items take 3 * 8 = 24 bytes here, not 12; twelve 8-bit
  // items take 12.
  Property property{type, format, std::vector<unsigned char>(data, data + items * item_size),
                    items};
  XFree(data);
  return property;
}

// Only 32-bit items are copied. A property of another format gives as many zeros as it has items.
std::vector<long> longs(const Property& property) {
  std::vector<long> values(property.items);
  if (property.format == 32) {
    std::memcpy(values.data(), property.bytes.data(), property.items * sizeof(long));
  }
  return values;
}

std::string text_of(const Property& property) {
  return std::string(property.bytes.begin(), property.bytes.end());
}

std::string atom_name(Display* display, Atom value) {
  char* name = XGetAtomName(display, value);
  std::string text = name != nullptr ? name : "";
  if (name != nullptr) XFree(name);
  return text;
}

// Bottom to top, as XQueryTree gives them.
std::vector<WindowId> children_of(Display* display, WindowId window) {
  Window root_return = 0;
  Window parent_return = 0;
  Window* children = nullptr;
  unsigned count = 0;
  if (!guarded(display, [&] {
        XQueryTree(display, window, &root_return, &parent_return, &children, &count);
      })) {
    return {};
  }
  // A window without children leaves a null pointer and a count of 0, which makes an empty range.
  std::vector<WindowId> list(children, children + count);
  if (children != nullptr) XFree(children);
  return list;
}

// Depth first: a window comes before its own descendants, and siblings keep their stacking order.
// A window that goes during the walk adds no children, and the walk continues.
void collect(Display* display, WindowId window, std::vector<WindowId>& out) {
  for (const WindowId child : children_of(display, window)) {
    out.push_back(child);
    collect(display, child, out);
  }
}

}  // namespace

WindowMatch titled(std::string title) {
  return [title = std::move(title)](const WindowInfo& info) { return info.title == title; };
}

// A window that sets no _NET_WM_PID has an empty pid, which equals no number, so it never matches.
WindowMatch owned_by(pid_t pid) {
  return [pid](const WindowInfo& info) { return info.pid == pid; };
}

WindowMatch of_class(std::string class_name) {
  return [class_name = std::move(class_name)](const WindowInfo& info) {
    return info.instance == class_name || info.class_name == class_name;
  };
}

XSession::XSession() : XSession(std::string()) {}

XSession::XSession(const std::string& display_name) {
  // A null name makes XOpenDisplay take $DISPLAY.
  const char* name = display_name.empty() ? nullptr : display_name.c_str();
  // A busy server now and then refuses a connection: try for a while.
  wait_until([&] { return (display_ = XOpenDisplay(name)) != nullptr; }, kShortTimeout,
             milliseconds{100});
  if (display_ == nullptr) throw std::runtime_error("cannot open the X display");
  XSetErrorHandler(&remember_error);
}

XSession::~XSession() {
  XCloseDisplay(display_);
}

WindowId XSession::root() const {
  return DefaultRootWindow(display_);
}
int XSession::screen_width() const {
  return DisplayWidth(display_, DefaultScreen(display_));
}
int XSession::screen_height() const {
  return DisplayHeight(display_, DefaultScreen(display_));
}

std::vector<WindowId> XSession::stacking_order() const {
  return children_of(display_, root());
}

std::vector<WindowId> XSession::all_windows() const {
  std::vector<WindowId> windows;
  collect(display_, root(), windows);
  return windows;
}

bool XSession::exists(WindowId window) const {
  XWindowAttributes attributes{};
  // The attributes are thrown away; what counts is whether the server refuses the window id.
  return guarded(display_, [&] { XGetWindowAttributes(display_, window, &attributes); });
}

std::optional<WindowInfo> XSession::info(WindowId window) const {
  WindowInfo info;
  info.id = window;
  XWindowAttributes attributes{};
  Window root_return = 0;
  Window* children = nullptr;
  unsigned count = 0;
  Window child = 0;
  // One guard covers all three requests, so a window that goes between them gives nothing rather
  // than half a geometry. The properties further down are read under guards of their own: one that
  // cannot be read leaves its field at the default.
  const bool ok = guarded(display_, [&] {
    XGetWindowAttributes(display_, window, &attributes);
    XQueryTree(display_, window, &root_return, &info.parent, &children, &count);
    XTranslateCoordinates(display_, window, root(), 0, 0, &info.root_x, &info.root_y, &child);
  });
  // Freed before the check, because XQueryTree may have succeeded even when another request in the
  // group failed.
  if (children != nullptr) XFree(children);
  if (!ok) return std::nullopt;
  info.x = attributes.x;
  info.y = attributes.y;
  info.width = attributes.width;
  info.height = attributes.height;
  info.viewable = attributes.map_state == IsViewable;
  info.mapped = attributes.map_state != IsUnmapped;
  info.override_redirect = attributes.override_redirect != False;

  if (const auto name = read_property(display_, window, "_NET_WM_NAME")) {
    info.title = text_of(*name);
  } else if (const auto old_name = read_property(display_, window, "WM_NAME")) {
    info.title = text_of(*old_name);
  }
  if (const auto wm_class = read_property(display_, window, "WM_CLASS")) {
    const std::string both = text_of(*wm_class);  // "instance\0class\0"
    // For "xterm\0XTerm\0" the first zero is at 5: the instance is "xterm", the rest from 6 on is
    // "XTerm\0", and the cut at its zero leaves "XTerm". With that zero kept, of_class would not
    // match.
    info.instance = both.substr(0, both.find('\0'));
    const auto second = both.find('\0');
    if (second != std::string::npos) {
      info.class_name = both.substr(second + 1);
      info.class_name = info.class_name.substr(0, info.class_name.find('\0'));
    }
  }
  if (const auto pid = read_property(display_, window, "_NET_WM_PID")) {
    const auto values = longs(*pid);
    if (!values.empty()) info.pid = static_cast<pid_t>(values[0]);
  }
  if (const auto motif = read_property(display_, window, "_MOTIF_WM_HINTS")) {
    // flags, functions, decorations, input mode, status; bit 1 of the
    // flags says the decorations field counts.
    const auto values = longs(*motif);
    // Values 2, 0, 0 give false and 2, 0, 1 give true. With flags of 1 the third value does not
    // count and the field stays empty.
    if (values.size() >= 3 && (values[0] & 2) != 0) info.motif_decorated = values[2] != 0;
  }
  if (const auto state = read_property(display_, window, "_NET_WM_STATE")) {
    for (const long value : longs(*state)) {
      info.net_wm_state.push_back(atom_name(display_, static_cast<Atom>(value)));
    }
  }
  return info;
}

std::vector<WindowInfo> XSession::find_windows(const WindowMatch& match) const {
  std::vector<WindowInfo> found;
  for (const WindowId window : all_windows()) {
    // A window may go after it was listed; it is then left out.
    if (const auto window_info = info(window); window_info && match(*window_info)) {
      found.push_back(*window_info);
    }
  }
  return found;
}

std::optional<WindowInfo> XSession::wait_for_window(const WindowMatch& match,
                                                    milliseconds timeout) const {
  std::optional<WindowInfo> found;
  wait_until(
      [&] {
        const auto windows = find_windows(match);
        // When several windows match, the first in all_windows order wins, so among top-level
        // windows the lowest in the stack.
        if (!windows.empty()) found = windows.front();
        return found.has_value();
      },
      timeout, milliseconds{50});
  return found;
}

bool XSession::wait_for_info(WindowId window, const WindowMatch& condition,
                             milliseconds timeout) const {
  return wait_until(
      [&] {
        // Read anew at each poll. A window that has gone does not end the wait early: the result
        // is false only once the time is up.
        const auto window_info = info(window);
        return window_info && condition(*window_info);
      },
      timeout);
}

std::optional<std::string> XSession::text_property(WindowId window, const std::string& name) const {
  const auto property = read_property(display_, window, name.c_str());
  if (!property || property->type != XA_STRING) return std::nullopt;
  return text_of(*property);
}

void XSession::set_text_property(WindowId window, const std::string& name,
                                 const std::optional<std::string>& text) const {
  const Atom property = atom(display_, name.c_str());
  guarded(display_, [&] {
    if (text) {
      XChangeProperty(display_, window, property, XA_STRING, 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(text->data()),
                      static_cast<int>(text->size()));
    } else {
      XDeleteProperty(display_, window, property);
    }
  });
}

std::optional<std::string> XSession::clipboard_text(milliseconds timeout) const {
  // The window is never mapped; it only gives the clipboard's owner a place to put the answer. A
  // new one for each call keeps a late answer to an earlier call from being taken for this one.
  const Window asker = XCreateSimpleWindow(display_, root(), 0, 0, 1, 1, 0, 0, 0);
  const Atom into = atom(display_, "VELUNE_TEST_PASTE");
  XConvertSelection(display_, atom(display_, "CLIPBOARD"), atom(display_, "UTF8_STRING"), into,
                    asker, CurrentTime);
  XFlush(display_);
  std::optional<std::string> text;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    XEvent event{};
    // Checks without blocking, so the deadline holds even if no answer comes, and leaves other
    // events in the queue.
    if (!XCheckTypedWindowEvent(display_, asker, SelectionNotify, &event)) {
      std::this_thread::sleep_for(milliseconds{10});
      continue;
    }
    // None means that the request was refused or that nobody owns the clipboard. Either way this
    // is the answer, and the loop ends.
    if (event.xselection.property != None) {
      if (const auto property = read_property(display_, asker, "VELUNE_TEST_PASTE")) {
        text = text_of(*property);
      }
    }
    break;
  }
  XDestroyWindow(display_, asker);
  XFlush(display_);
  return text;
}

std::optional<std::string> XSession::clipboard_text_after(const std::function<void()>& copy) const {
  const auto before = clipboard_text(milliseconds{300});
  copy();
  std::optional<std::string> now;
  // Copying the text the clipboard already held cannot be told from no copy: with "a" before and
  // "a" after, this waits out kStartupTimeout and gives nothing.
  wait_until([&] {
    now = clipboard_text();
    return now && now != before;
  });
  return now != before ? now : std::nullopt;
}

void XSession::move_resize(WindowId window, int x, int y, int width, int height) const {
  guarded(display_, [&] {
    XMoveResizeWindow(display_, window, x, y, static_cast<unsigned>(width),
                      static_cast<unsigned>(height));
  });
}

// Only a request: the program decides whether and when the window closes, so a caller has to wait
// for the result.
void XSession::request_close(WindowId window) const {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = atom(display_, "WM_PROTOCOLS");
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(atom(display_, "WM_DELETE_WINDOW"));
  event.xclient.data.l[1] = CurrentTime;
  // With an empty event mask the server delivers the event to the client that created the window,
  // whatever events it selected.
  guarded(display_, [&] { XSendEvent(display_, window, False, NoEventMask, &event); });
}

namespace {

// Finds the key, not the modifiers: where "A" and "a" share a key both give the same code, so a
// capital needs Shift held through key_tap_holding.
KeyCode key_for(Display* display, const std::string& keysym_name) {
  const KeySym keysym = XStringToKeysym(keysym_name.c_str());
  const KeyCode code = XKeysymToKeycode(display, keysym);
  if (keysym == NoSymbol || code == 0) throw std::runtime_error("no key for " + keysym_name);
  return code;
}

}  // namespace

void XSession::key_tap(const std::string& keysym_name) const {
  const KeyCode code = key_for(display_, keysym_name);
  XTestFakeKeyEvent(display_, code, True, CurrentTime);
  XTestFakeKeyEvent(display_, code, False, CurrentTime);
  XSync(display_, False);
}

void XSession::key_tap_holding(const std::string& held_keysym_name,
                               const std::string& keysym_name) const {
  const KeyCode held = key_for(display_, held_keysym_name);
  XTestFakeKeyEvent(display_, held, True, CurrentTime);
  // The tap falls inside the hold: Control_L down, c down, c up, Control_L up.
  key_tap(keysym_name);
  XTestFakeKeyEvent(display_, held, False, CurrentTime);
  XSync(display_, False);
}

// Presses and releases wherever the pointer is, so move it first.
void XSession::click(unsigned button) const {
  XTestFakeButtonEvent(display_, button, True, CurrentTime);
  XTestFakeButtonEvent(display_, button, False, CurrentTime);
  XSync(display_, False);
}

void XSession::move_pointer_to(int x, int y) const {
  XTestFakeMotionEvent(display_, DefaultScreen(display_), x, y, CurrentTime);
  XSync(display_, False);
}

void XSession::move_pointer_by(int dx, int dy) const {
  // Turned into an absolute move: from (100, 100), a distance of (5, -3) goes to (105, 97).
  const auto [x, y] = pointer_position();
  move_pointer_to(x + dx, y + dy);
}

std::pair<int, int> XSession::pointer_position() const {
  Window root_return = 0;
  Window child = 0;
  int root_x = 0;
  int root_y = 0;
  int x = 0;
  int y = 0;
  unsigned mask = 0;
  XQueryPointer(display_, root(), &root_return, &child, &root_x, &root_y, &x, &y, &mask);
  return {root_x, root_y};
}

WindowId XSession::focus_window() const {
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(display_, &focus, &revert);
  return focus;
}

TopLevelMapWatch::TopLevelMapWatch(const XSession& session) : session_(session) {
  // A connection has one event mask per window, and this call replaces it. Watches on the same
  // session therefore share the root's mask, and the first to be destroyed clears it.
  XSelectInput(session_.display(), session_.root(), SubstructureNotifyMask);
  // Once this returns the server has the mask, so a window mapped right afterwards is not missed.
  XSync(session_.display(), False);
}

TopLevelMapWatch::~TopLevelMapWatch() {
  XSelectInput(session_.display(), session_.root(), NoEventMask);
  XSync(session_.display(), False);
}

std::vector<WindowId> TopLevelMapWatch::mapped() const {
  Display* display = session_.display();
  // Brings in the events the server has sent so far before the queue is emptied.
  XSync(display, False);
  XEvent event;
  // Only MapNotify is taken from the queue; the rest stays for others.
  while (XCheckTypedWindowEvent(display, session_.root(), MapNotify, &event)) {
    // The event is reported on the root, which is what the check above matches; xmap.window is the
    // child that was mapped. A window hidden and mapped again is listed twice.
    seen_.push_back(event.xmap.window);
  }
  return seen_;
}

PlainWindow::PlainWindow(const XSession& session, int x, int y, int width, int height,
                         unsigned long background_rgb, const std::string& title)
    : display_(session.display()) {
  id_ = XCreateSimpleWindow(display_, session.root(), x, y, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), 0, 0, background_rgb);
  XStoreName(display_, id_, title.c_str());
  XMapWindow(display_, id_);
  XSync(display_, False);
}

PlainWindow::~PlainWindow() {
  destroy();
}

void PlainWindow::resize(int width, int height) {
  XResizeWindow(display_, id_, static_cast<unsigned>(width), static_cast<unsigned>(height));
  XSync(display_, False);
}

void PlainWindow::destroy() {
  // Makes a second call harmless, so the destructor can follow an explicit destroy().
  if (id_ == 0) return;
  guarded(display_, [&] { XDestroyWindow(display_, id_); });
  id_ = 0;
}

}  // namespace velune::e2e
