/*
 * Limits each side of the wanted size on its own, so a 1024 x 900 monitor gives 1024 x 800.
 */
#include "open_window/window_size.h"

#include <algorithm>

namespace velune {

namespace {
int fitted(int wanted, int available) {
  return available > 0 ? std::min(wanted, available) : wanted;
}
}  // namespace

WindowSize open_window_size(int monitor_width, int monitor_height) {
  return {fitted(kOpenWindowSize.width, monitor_width),
          fitted(kOpenWindowSize.height, monitor_height)};
}

}  // namespace velune
