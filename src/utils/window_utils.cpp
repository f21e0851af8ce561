#include "utils/window_utils.h"

namespace velune {

void center_window(platform::NativeWindow window, int width, int height, bool bring_to_top) {
  if (window == nullptr) return;
  // Screen and window sizes are both in device pixels, so centring needs no
  // scaling; the system DPI only matters to callers that size in points.
  const int x = (platform::primary_screen_width() - width) / 2;
  const int y = (platform::primary_screen_height() - height) / 2;
  platform::place_window(window, x, y, width, height,
                         bring_to_top ? platform::ZOrder::top : platform::ZOrder::unchanged);
}

void set_window_alpha(platform::NativeWindow window, std::uint8_t alpha) {
  if (window == nullptr) return;
  platform::set_window_ex_style(window,
                                platform::window_ex_style(window) | platform::kExStyleLayered);
  platform::set_layered_alpha(window, alpha);
}

}  // namespace velune
