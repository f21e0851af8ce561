// How big the sign-in window opens, decided apart from any window.
#pragma once

namespace velune {

struct WindowSize {
  int width = 0;
  int height = 0;
  bool operator==(const WindowSize&) const = default;
};

// The size a page of a desktop site is made for.
inline constexpr WindowSize kOpenWindowSize{1280, 800};

// kOpenWindowSize, narrowed to the monitor where the monitor is smaller, so
// that the window never starts wider or taller than the screen. A monitor
// of no size (none known) narrows nothing.
WindowSize open_window_size(int monitor_width, int monitor_height);

}  // namespace velune
