// A connection to the X server the tests run on ($DISPLAY), and what a
// person could see or do there: windows and their properties, windows of
// the test's own, input through XTest.
//
// Windows come and go while a test looks at them: every query is guarded,
// and a window that has gone gives nothing rather than an X error.
#pragma once

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "harness/wait.h"

using Display = struct _XDisplay;

namespace velune::e2e {

using WindowId = unsigned long;

struct WindowInfo {
  WindowId id = 0;
  WindowId parent = 0;
  int x = 0;  // relative to the parent
  int y = 0;
  int root_x = 0;  // relative to the root window
  int root_y = 0;
  int width = 0;
  int height = 0;
  bool viewable = false;  // mapped, and so are all its ancestors
  bool mapped = false;    // mapped itself (its ancestors may not be)
  bool override_redirect = false;
  std::string title;     // _NET_WM_NAME, else WM_NAME
  std::string instance;  // WM_CLASS
  std::string class_name;
  std::optional<pid_t> pid;  // _NET_WM_PID
  // _MOTIF_WM_HINTS: false when it asks for no decorations, true when it
  // asks for some, nothing when the window sets no such hint.
  std::optional<bool> motif_decorated;
  std::vector<std::string> net_wm_state;  // _NET_WM_STATE atom names
};

using WindowMatch = std::function<bool(const WindowInfo&)>;
WindowMatch titled(std::string title);
WindowMatch owned_by(pid_t pid);
WindowMatch of_class(std::string class_name);  // instance or class of WM_CLASS

class XSession {
 public:
  XSession();                                          // opens $DISPLAY; throws when it cannot
  explicit XSession(const std::string& display_name);  // e.g. ":5" (a nested server)
  ~XSession();
  XSession(const XSession&) = delete;
  XSession& operator=(const XSession&) = delete;

  Display* display() const { return display_; }
  WindowId root() const;
  int screen_width() const;
  int screen_height() const;

  // The root's children from the bottom of the stacking order to the top.
  std::vector<WindowId> stacking_order() const;
  // Every window below the root, mapped or not, override-redirect included.
  std::vector<WindowId> all_windows() const;
  std::optional<WindowInfo> info(WindowId window) const;
  std::vector<WindowInfo> find_windows(const WindowMatch& match) const;
  // The first window that matches, once one does.
  std::optional<WindowInfo> wait_for_window(const WindowMatch& match,
                                            milliseconds timeout = kStartupTimeout) const;
  // Waits until the window's info satisfies the condition (false when the
  // window is gone or the time is up).
  bool wait_for_info(WindowId window, const WindowMatch& condition,
                     milliseconds timeout = kStartupTimeout) const;
  bool exists(WindowId window) const;

  // A property of type STRING (text in Latin-1, as X resources are), or
  // nothing when the window has none; setting nothing deletes it.
  std::optional<std::string> text_property(WindowId window, const std::string& name) const;
  void set_text_property(WindowId window, const std::string& name,
                         const std::optional<std::string>& text) const;

  // What the clipboard holds as UTF-8 text (CLIPBOARD, asked for as a
  // pasting program asks), or nothing when no program offers it in time.
  std::optional<std::string> clipboard_text(milliseconds timeout = milliseconds{3000}) const;
  // What `copy` (keys or a click asking a program to copy) puts on the
  // clipboard: the program copies a moment after it is asked, so this waits
  // until the clipboard holds something else than before.
  std::optional<std::string> clipboard_text_after(const std::function<void()>& copy) const;

  // Moves and sizes a window, as a person does by its frame.
  void move_resize(WindowId window, int x, int y, int width, int height) const;

  // Asks the window to close as a window manager's close button does
  // (WM_DELETE_WINDOW).
  void request_close(WindowId window) const;

  // Real input through XTest. Keys by their keysym name ("a", "Return",
  // "Escape"); buttons 1 to 5; the pointer to a place or by a distance.
  void key_tap(const std::string& keysym_name) const;
  // A key tapped while another is held down ("Control_L", "c").
  void key_tap_holding(const std::string& held_keysym_name, const std::string& keysym_name) const;
  void click(unsigned button = 1) const;
  void move_pointer_to(int x, int y) const;
  void move_pointer_by(int dx, int dy) const;
  std::pair<int, int> pointer_position() const;
  // The window holding the keyboard focus (0 for none, 1 for PointerRoot).
  WindowId focus_window() const;

 private:
  Display* display_ = nullptr;
};

// Records the windows mapped as children of the root (top-level windows, as
// a window manager would see them) from its creation on.
class TopLevelMapWatch {
 public:
  explicit TopLevelMapWatch(const XSession& session);
  ~TopLevelMapWatch();
  TopLevelMapWatch(const TopLevelMapWatch&) = delete;
  TopLevelMapWatch& operator=(const TopLevelMapWatch&) = delete;

  // Every window mapped at the top level so far, in order.
  std::vector<WindowId> mapped() const;

 private:
  const XSession& session_;
  mutable std::vector<WindowId> seen_;  // events leave the queue once read
};

// A plain window of the test's own (a preview parent, say): created, mapped
// and shown at once; destroyed with the object or by destroy().
class PlainWindow {
 public:
  PlainWindow(const XSession& session, int x, int y, int width, int height,
              unsigned long background_rgb = 0x204020, const std::string& title = "test parent");
  ~PlainWindow();
  PlainWindow(const PlainWindow&) = delete;
  PlainWindow& operator=(const PlainWindow&) = delete;

  WindowId id() const { return id_; }
  // As a host resizes the window it gave a screen saver.
  void resize(int width, int height);
  void destroy();

 private:
  Display* display_;
  WindowId id_ = 0;
};

}  // namespace velune::e2e
