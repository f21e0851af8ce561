// The window services of the run: each call goes to the display system
// chosen once at start (X11 until then), so the modes never know which.
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/backends.h"
#include "platform/display_backend.h"
#include "platform/display_loss.h"
#include "platform/rendering_choice.h"
#include "platform/wayland_session.h"
#include "platform/window_state.h"

namespace velune::platform {

namespace {

// What choose_display_backend found, set once before any window exists;
// read only after.
struct BackendFound {
  // Empty until a choice succeeds, and left empty when none is found.
  std::optional<DisplayBackend> chosen;
  std::optional<DisplayBackend> forced;
  DisplayOffer offer;
};

// Built on first use, so no static initialization order matters; every later call returns the same
// object.
BackendFound& backend_found() {
  static BackendFound found;
  return found;
}

// An empty optional equals no value, so before a choice, or after a failed one, this is false and
// calls go to on_x11.
bool on_wayland_display() {
  return backend_found().chosen == DisplayBackend::wayland;
}

// Unset reads the same as empty, so callers can look at the first character or build a string
// without a null check.
const char* variable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

}  // namespace

BackendChoice choose_display_backend(WindowUse use) {
  BackendFound& found = backend_found();
  found.forced = forced_backend(std::getenv(kDisplayBackendVariable));
  DisplayOffer& offer = found.offer;
  offer.x11 = *variable("DISPLAY") != '\0';
  offer.wayland_name = variable("WAYLAND_DISPLAY");
  // Asked only where the answer can change the choice: another program's
  // window is an X window whatever the session offers, and ordinary
  // windows take X while there is one.
  const bool answer_matters = use != WindowUse::inside_foreign_window &&
                              (found.forced == DisplayBackend::wayland ||
                               (!found.forced && (use == WindowUse::cover_monitors || !offer.x11)));
  // With nothing forced, an ordinary window with DISPLAY=":0" skips the question, while
  // cover_monitors asks even then.
  if (answer_matters) {
    const wayland::SessionOffer session = wayland::ask_compositor();
    offer.wayland = session.reachable;
    offer.layer_shell = session.layer_shell;
    offer.wayland_silent = session.silent;
  }
  // Leaves before backend_for, so a silent compositor means no display even where DISPLAY names
  // one.
  if (offer.wayland_silent) return BackendChoice::no_display;
  found.chosen = backend_for(use, found.forced, offer);
  if (!found.chosen) {
    return offer.wayland_name.empty() ? BackendChoice::no_display
                                      : BackendChoice::x11_window_without_x;
  }
  // GDK must be told its allowed backends before it opens a display, so this happens here and not
  // in open_display.
  if (on_wayland_display()) {
    on_wayland::use_display();
  } else {
    on_x11::use_display();
  }
  return BackendChoice::chosen;
}

std::string no_display_reason() {
  const BackendFound& found = backend_found();
  return platform::no_display_reason(found.chosen, found.forced, found.offer);
}

// The call's text is pasted into both branches but only one is evaluated, so a std::move in the
// arguments happens once. Both namespaces must declare the function, with results that fit one
// conditional expression.
#define VELUNE_ON_BACKEND(call) (on_wayland_display() ? on_wayland::call : on_x11::call)

bool open_display(int lost_status) {
  if (VELUNE_ON_BACKEND(open_display(lost_status))) return true;
  // A compositor that answered as the backend was chosen, and answers no
  // more, went away while the program started.
  if (on_wayland_display() && backend_found().offer.wayland &&
      !wayland::ask_compositor().reachable) {
    display_loss::end_now();
  }
  return false;
}

void end_run_if_display_lost() {
  VELUNE_ON_BACKEND(end_run_if_display_lost());
}

std::vector<Monitor> monitors() {
  return VELUNE_ON_BACKEND(monitors());
}

// Relies on monitors() marking one as primary and has no fallback of its own; with no monitors the
// area is all zeros.
Area primary_monitor() {
  for (const Monitor& monitor : monitors()) {
    if (monitor.primary) return monitor.area;
  }
  return {};
}

Subscription watch_monitors(std::function<void()> changed) {
  return VELUNE_ON_BACKEND(watch_monitors(std::move(changed)));
}

std::optional<Point> pointer_position() {
  return VELUNE_ON_BACKEND(pointer_position());
}

Subscription watch_user_input(std::function<void(const UserInput&)> on_input) {
  return VELUNE_ON_BACKEND(watch_user_input(std::move(on_input)));
}

unsigned system_dpi() {
  return VELUNE_ON_BACKEND(system_dpi());
}

void place_window(NativeWindow window, Area area, bool bring_to_top) {
  VELUNE_ON_BACKEND(place_window(window, area, bring_to_top));
}

// Follows place_window's rules: on Wayland only the size takes effect, and a width or height of 0
// hides the window.
void center_window(NativeWindow window, int width, int height, bool bring_to_top) {
  place_window(window, centred(primary_monitor(), width, height), bring_to_top);
}

void set_window_alpha(NativeWindow window, std::uint8_t alpha) {
  VELUNE_ON_BACKEND(set_window_alpha(window, alpha));
}

// On Wayland the window must not be realized yet, or it can only become an ordinary full-screen
// window.
void cover_monitor(NativeWindow window, Area monitor) {
  VELUNE_ON_BACKEND(cover_monitor(window, monitor));
}

Subscription fade_in_over(NativeWindow window, NativeWindow below,
                          std::chrono::milliseconds duration, std::function<void()> done) {
  return VELUNE_ON_BACKEND(fade_in_over(window, below, duration, std::move(done)));
}

// On Wayland the answer is no_such_window for any parent.
Embedding embed_into(NativeWindow window, ForeignWindow parent) {
  return VELUNE_ON_BACKEND(embed_into(window, parent));
}

Area client_area(ForeignWindow window) {
  return VELUNE_ON_BACKEND(client_area(window));
}

void give_keyboard_to(void* browser_controller) {
  VELUNE_ON_BACKEND(give_keyboard_to(browser_controller));
}

// On X11 a window starts out as seen, so one that already cannot be seen may call back with false
// before this returns. On Wayland the callback is dropped.
void watch_visibility(NativeWindow window, std::function<void(bool seen)> changed) {
  VELUNE_ON_BACKEND(watch_visibility(window, std::move(changed)));
}

std::optional<std::string> choose_file_natively(NativeWindow parent, FileChoice choice) {
  return VELUNE_ON_BACKEND(choose_file_natively(parent, choice));
}

Rendering rendering() {
  // The static's initializer runs once, so later changes to the variable have no effect. Covering
  // a monitor on Wayland also asks, and may be the first call.
  static const Rendering chosen = [] {
    if (const auto forced = forced_rendering(std::getenv(kRenderingVariable))) return *forced;
    return VELUNE_ON_BACKEND(rendering());
  }();
  return chosen;
}

#undef VELUNE_ON_BACKEND

}  // namespace velune::platform
