// What the modes ask of the windowing system, in their own words: the
// monitors, a window centred or covering a monitor, a window inside another
// program's window, opacity, the keyboard, the user's input on the whole
// screen, a timer on the loop the windows run in, whether a window can be
// seen, and how pages are best drawn on the display. Each display system
// implements this header once (X11 and Wayland here, both through GTK 3),
// the one for the run chosen at start; nothing above this layer speaks a
// platform's own constants.
//
// Results are not reported unless a caller needs them: a call on a window
// that cannot be changed simply changes nothing. Callbacks run on the loop's
// thread, from inside the web-view layer's loop, and must not throw.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velune::platform {

// A top-level window as the web-view layer's webview_get_window gives it.
using NativeWindow = void*;

// A window of another program, by number, as a host names it on the command
// line or in the environment (an X window id here).
using ForeignWindow = std::int64_t;

// A rectangle of the screen in pixels.
struct Area {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const Area&) const = default;
};

// A point of the screen in pixels.
struct Point {
  int x = 0;
  int y = 0;
  bool operator==(const Point&) const = default;
};

// One monitor: its area of the screen, whether it is the primary one
// (where a desktop puts its panel, and a screen saver its sound), and the
// name of the connector it hangs on as xrandr and swaymsg print it
// ("HDMI-1", "DP-2"; empty when the display does not tell).
struct Monitor {
  Area area;
  bool primary = false;
  std::string connector{};
  bool operator==(const Monitor&) const = default;
};

// A watch or a timer that lasts as long as this object: destroying it (or
// assigning another) ends it, so no callback comes after. An empty one
// stands for nothing.
class Subscription {
 public:
  Subscription() = default;
  explicit Subscription(std::function<void()> end) : end_(std::move(end)) {}
  Subscription(Subscription&& other) noexcept : end_(std::exchange(other.end_, nullptr)) {}
  Subscription& operator=(Subscription&& other) noexcept {
    if (this != &other) {
      finish();
      end_ = std::exchange(other.end_, nullptr);
    }
    return *this;
  }
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  ~Subscription() { finish(); }

  explicit operator bool() const { return static_cast<bool>(end_); }

 private:
  void finish() {
    if (end_) std::exchange(end_, nullptr)();
  }
  std::function<void()> end_;
};

// What the run's windows are for, which decides the display system.
enum class WindowUse {
  cover_monitors,         // the screen saver over every monitor
  inside_foreign_window,  // drawn into another program's window (an X window)
  ordinary,               // windows the desktop places: the configuration, sign-in
};

// How choosing the display system went.
enum class BackendChoice {
  chosen,
  // Another program's window is named on a Wayland desktop without X.
  x11_window_without_x,
  // None to be had: nothing named at all, or a Wayland compositor that
  // takes the connection and never answers (see no_display_reason).
  no_display,
};

// Chooses the display system this layer speaks for the run (see
// display_backend.h: VELUNE_BACKEND=x11|wayland forces one). Called once
// where the program starts, before any window is made; it never waits
// long for a compositor that does not answer.
BackendChoice choose_display_backend(WindowUse use);

// Why the run has no display (the choice found none, or open_display
// failed), in one line for the error stream after "velune: ", naming the
// run's display system and the variable that names its display.
std::string no_display_reason();

// Connects to the display for the whole run; false when there is none to
// be had (no display named, or no server behind the name). From this call
// on, the display going away (its server ends, a logout, a broken
// connection) ends the program at once with lost_status and one line on
// the error stream, whatever it is doing, even inside the toolkit's own
// start or a driver's calls. WebKit's helper processes end with it.
bool open_display(int lost_status);

// A page's web process may see the display go before this program does,
// and end first: called when one ends, this ends the run as the display's
// loss does if the display is gone, so the loss is not taken for a crashed
// page. Returns when the display is still there.
void end_run_if_display_lost();

// The primary monitor's area (the first monitor when none is marked primary).
Area primary_monitor();

// Every monitor, each once, in the desktop's order; exactly one is primary
// (none when no monitor is known).
std::vector<Monitor> monitors();

// Calls back when monitors come, go, or change their areas.
Subscription watch_monitors(std::function<void()> changed);

// Calls the action once after the delay, on the loop.
Subscription call_after(std::chrono::milliseconds delay, std::function<void()> action);

// The user's input, as seen on the whole screen.
enum class InputKind {
  key,     // a key pressed
  button,  // a pointer button pressed (not a wheel)
  scroll,  // a wheel turned
  touch,   // a finger put on a touch screen
  motion,  // the pointer moved
};
struct UserInput {
  InputKind kind = InputKind::motion;
  Point pointer;  // where the pointer is, for a motion
};

// Where the pointer is on the screen, or nothing when it cannot be told.
std::optional<Point> pointer_position();

// Calls back for the user's input anywhere on the screen, whichever window
// (or frame of a page) has it, also while the program's pages are busy,
// hung or gone, and whether its windows show or not. Empty when the display
// cannot tell (then only the pages see input).
Subscription watch_user_input(std::function<void(const UserInput&)> on_input);

// The system's dots per inch: 96 at 100 % scaling.
unsigned system_dpi();

// Moves and sizes the window and shows it; with bring_to_top it is also
// raised above the other windows. A window without an area stays hidden.
void place_window(NativeWindow window, Area area, bool bring_to_top);

// The window of that size centred on the primary monitor, shown; with
// bring_to_top it is also raised. A null window does nothing.
void center_window(NativeWindow window, int width, int height, bool bring_to_top);

// Opacity from 0 (nothing of the window shows) to 255 (opaque). A window
// given an opacity draws black where its content has not drawn yet, as a
// screen going dark should. A null window does nothing.
void set_window_alpha(NativeWindow window, std::uint8_t alpha);

// The window without a frame, above the other windows, exactly over the
// monitor's area, shown: what a screen saver needs.
void cover_monitor(NativeWindow window, Area monitor);

// Shows the window, kept transparent until now (alpha 0), over the window
// below it in the same place: it fades in over what that one shows, from
// nothing to opaque in the given time, then calls done on the loop. No
// frame of the change shows anything but the two windows' content or a
// blend of them, whether or not a compositing manager can blend windows:
// the window starts by showing the last picture of the one below and lets
// its own content through as that picture fades out. The window below is
// left as it is (its owner closes it when done). Ending the subscription
// ends the fade at once, the window shown opaque, without calling done;
// so does the window's destruction. A null window does nothing; without a
// window below (null, or not on screen) the window simply shows.
Subscription fade_in_over(NativeWindow window, NativeWindow below,
                          std::chrono::milliseconds duration, std::function<void()> done);

// How embedding went. Only a window of another program's can take ours: the
// screen's own background window (X's root window) is no host's window.
enum class Embedding { done, no_such_window, whole_screen };

// Makes the window a child of the foreign window without a frame, filling
// its client area from the top-left corner, and shows it; when the host
// later changes the foreign window's size, the window follows. Otherwise
// the window is left without an area (hidden) and untouched on the screen.
Embedding embed_into(NativeWindow window, ForeignWindow parent);

// The size of a foreign window's client area; zeros when it names no window.
Area client_area(ForeignWindow window);

// Gives the keyboard focus to a web view, given as the web-view layer's
// browser controller handle. A null handle does nothing.
void give_keyboard_to(void* browser_controller);

// Calls back with false when nobody can see the window any more (other
// windows cover all of it, or the display has powered its screens down:
// off, standby or suspend), and with true once it can be seen again; only
// on changes, on the loop's thread, for as long as the window lives. A
// later call replaces the watch. A window the program keeps transparent
// (alpha 0) counts as seen, so that its page goes on rendering and shows at
// once. A display that cannot tell reports nothing: screens that cannot
// power down, or a compositing manager (which draws every window apart).
// A null window does nothing.
void watch_visibility(NativeWindow window, std::function<void(bool seen)> changed);

// What a file dialog is for.
enum class FileChoice {
  html_page,       // open an HTML page of the user's ("HTML files": *.html, *.htm)
  list_to_import,  // open a list of pages ("Lists": *.json, *.txt; or any file)
  list_to_export,  // save a list of pages: a new file's name, suggested
                   // kExportedListName; a file there is replaced only once
                   // the user has said so
};
inline constexpr const char* kExportedListName = "velune-list.json";

// A file chosen in the display system's own file dialog for the purpose,
// shown modally over the parent window; the loop keeps running while it is
// open. The chosen file's path, or "" when the user cancelled. Nothing when
// this display system offers no dialog of its own: then the caller brings
// one (on X11 it always does).
std::optional<std::string> choose_file_natively(NativeWindow parent, FileChoice choice);

// Puts the text on the desktop's clipboard, for the user to paste elsewhere
// (it stays there for as long as this program runs, or a clipboard manager
// keeps it).
void put_on_clipboard(std::string_view text);

// How the engine best draws pages on this display.
enum class Rendering {
  gpu,       // a real GPU renders for the display: the engine's own choice
  software,  // only a software rasteriser would: plain software painting
};

// The rendering for this run, found out on the first call (which must come
// after the first window has been made) and kept: VELUNE_RENDERING=gpu or
// =software forces it; otherwise a display whose X server offers no direct
// rendering, and so no GPU, gives software (see rendering_choice.h).
Rendering rendering();

// How long the display itself waits, idle, before its own screen saver
// starts (X11's screen-saver time, as "xset s" sets it), in seconds; 0
// when that is off. Asked of the X display named by DISPLAY over a
// connection of its own, so it needs no window and no chosen backend (an
// admin's command asks it too). Nothing without an X display.
std::optional<int> display_idle_timeout_seconds();

}  // namespace velune::platform
