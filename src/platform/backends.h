// The two implementations of window_services.h, one namespace each; the
// functions of window_services.cpp call the one chosen for the run. Only
// what differs between them is here.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/window_services.h"

namespace velune::platform {

// Expanding one list in both namespaces keeps the two sets of signatures identical. A function
// added here needs a definition in each namespace; one written with other parameter types there
// becomes a separate overload, and a call to the listed one then fails only at link time. Remarks
// inside the list must use the block form, because the backslashes join it into one line and a
// line comment would swallow every declaration after it.
#define VELUNE_BACKEND_FUNCTIONS                                                             \
  std::vector<Monitor> monitors();                                                           \
  Subscription watch_monitors(std::function<void()> changed);                                \
  std::optional<Point> pointer_position();                                                   \
  Subscription watch_user_input(std::function<void(const UserInput&)> on_input);             \
  unsigned system_dpi();                                                                     \
  void place_window(NativeWindow window, Area area, bool bring_to_top);                      \
  void set_window_alpha(NativeWindow window, std::uint8_t alpha);                            \
  void cover_monitor(NativeWindow window, Area monitor);                                     \
  Subscription fade_in_over(NativeWindow window, NativeWindow below,                         \
                            std::chrono::milliseconds duration, std::function<void()> done); \
  Embedding embed_into(NativeWindow window, ForeignWindow parent);                           \
  Area client_area(ForeignWindow window);                                                    \
  void give_keyboard_to(void* browser_controller);                                           \
  void watch_visibility(NativeWindow window, std::function<void(bool seen)> changed);        \
  Rendering rendering();                                                                     \
  std::optional<std::string> choose_file_natively(NativeWindow parent, FileChoice choice);   \
  /* Makes GDK open this display system's display. */                                        \
  void use_display();                                                                        \
  /* Connects for the run (see window_services.h). */                                        \
  bool open_display(int lost_status);                                                        \
  void end_run_if_display_lost();

namespace on_x11 {
// Here end_run_if_display_lost makes a round trip to the server, so a dying connection shows
// itself before it is tested.
VELUNE_BACKEND_FUNCTIONS
}  // namespace on_x11

namespace on_wayland {
// Here pointer_position returns only what the hook of watch_user_input last stored, so it is empty
// until a watch runs and the pointer has moved over or entered a covering window.
VELUNE_BACKEND_FUNCTIONS
}  // namespace on_wayland

#undef VELUNE_BACKEND_FUNCTIONS

}  // namespace velune::platform
