// Which window covers which monitor when the monitors change while the
// saver runs.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

namespace velune {

struct ScreenRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const ScreenRect&) const = default;
};

// For each monitor, in order: the index of the window to cover it, or
// nothing for a new window. A window already covering exactly that area
// stays; windows left over move to monitors left over (their pages go on,
// which is cheaper than a new web view and keeps what they show); the
// windows named nowhere close.
std::vector<std::optional<std::size_t>> plan_cover(const std::vector<ScreenRect>& covered,
                                                   const std::vector<ScreenRect>& monitors);

}  // namespace velune
