/*
 * Works out style words by bit arithmetic alone; no window is touched.
 */
#include "screen_saver/window_style.h"

namespace velune {

namespace {
std::uint32_t low_32_bits(std::uint64_t value) {
  return static_cast<std::uint32_t>(value);
}
}  // namespace

std::uint64_t show_style(std::uint64_t style) {
  const std::uint32_t cleared =
      low_32_bits(style) & ~(platform::kStyleOverlappedWindow | platform::kStylePopup);
  return cleared | platform::kStylePopup;
}

std::uint64_t preview_style(std::uint64_t style) {
  // Clearing comes before setting, so the child and visible bits end up set whatever the mask
  // covers.
  return (low_32_bits(style) & ~platform::kStyleOverlappedWindow) | platform::kStyleChild |
         platform::kStyleVisible;
}

}  // namespace velune
