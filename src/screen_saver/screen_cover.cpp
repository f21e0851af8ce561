/*
 * Hands out windows in two passes that share one record of taken windows, so no window is named
 * for two monitors.
 */
#include "screen_saver/screen_cover.h"

#include <algorithm>

namespace velune {

std::vector<std::optional<std::size_t>> plan_cover(const std::vector<ScreenRect>& covered,
                                                   const std::vector<ScreenRect>& monitors) {
  std::vector<std::optional<std::size_t>> plan(monitors.size());
  std::vector<bool> taken(covered.size(), false);
  const auto take = [&](std::size_t window, std::size_t monitor) {
    taken[window] = true;
    plan[monitor] = window;
  };
  // This pass must finish first: with windows A, B and monitors C, A, giving out leftovers at once
  // would move A to C instead of leaving it in place.
  for (std::size_t monitor = 0; monitor < monitors.size(); ++monitor) {
    for (std::size_t window = 0; window < covered.size(); ++window) {
      if (!taken[window] && covered[window] == monitors[monitor]) {
        take(window, monitor);
        break;
      }
    }
  }
  for (std::size_t monitor = 0; monitor < monitors.size(); ++monitor) {
    if (plan[monitor]) continue;
    const auto spare = std::find(taken.begin(), taken.end(), false);
    // No window is left, so the remaining monitors keep nothing.
    if (spare == taken.end()) break;
    take(static_cast<std::size_t>(spare - taken.begin()), monitor);
  }
  return plan;
}

}  // namespace velune
