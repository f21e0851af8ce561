/*
 * Works on plain lists in two separate steps, with no display at hand. choose_monitors settles
 * which areas count as monitors and which one is primary; name_monitors then fills in connectors
 * in place, matching by exactly equal areas. Order matters throughout, since ties and fallbacks go
 * to the first entry.
 */
#include "platform/monitor_choice.h"

#include <algorithm>

namespace velune::platform {

namespace {

// The right and bottom edges lie outside: with x 0 and width 1920, 1919 is held and 1920 is not,
// so side-by-side areas never share a point.
bool holds(Area area, int x, int y) {
  return x >= area.x && y >= area.y && x - area.x < area.width && y - area.y < area.height;
}

// Marks the first monitor primary when none is.
std::vector<Monitor> with_one_primary(std::vector<Monitor> monitors) {
  bool seen = false;
  for (Monitor& monitor : monitors) {
    // Keeps the first flag and clears later ones: false, true, true becomes false, true, false.
    monitor.primary = monitor.primary && !seen;
    seen = seen || monitor.primary;
  }
  if (!seen && !monitors.empty()) monitors.front().primary = true;
  return monitors;
}

}  // namespace

std::vector<Monitor> choose_monitors(std::vector<Monitor> toolkit, const std::vector<Area>& heads) {
  toolkit = with_one_primary(std::move(toolkit));
  std::vector<Area> distinct;
  for (const Area& head : heads) {
    if (head.width > 0 && head.height > 0 &&
        std::find(distinct.begin(), distinct.end(), head) == distinct.end()) {
      distinct.push_back(head);
    }
  }
  // A tie keeps the toolkit's list: two cloned heads leave one distinct area, no more than one
  // toolkit monitor.
  if (distinct.size() <= toolkit.size()) return toolkit;

  const auto primary = std::find_if(toolkit.begin(), toolkit.end(),
                                    [](const Monitor& monitor) { return monitor.primary; });
  std::vector<Monitor> chosen;
  for (const Area& head : distinct) chosen.push_back(Monitor{head, false});
  if (primary != toolkit.end()) {
    const Area wanted = primary->area;
    auto found = std::find_if(chosen.begin(), chosen.end(),
                              [&](const Monitor& monitor) { return monitor.area == wanted; });
    // No head equals a monitor that spans several. For 3840 x 1080 at 0,0 over two heads 1920
    // wide, the head at 0,0 holds the corner and becomes primary.
    if (found == chosen.end()) {
      found = std::find_if(chosen.begin(), chosen.end(), [&](const Monitor& monitor) {
        return holds(monitor.area, wanted.x, wanted.y);
      });
    }
    if (found != chosen.end()) found->primary = true;
  }
  return with_one_primary(std::move(chosen));
}

void name_monitors(std::vector<Monitor>& monitors, const std::vector<NamedOutput>& outputs,
                   const std::vector<Area>& heads) {
  for (Monitor& monitor : monitors) {
    const auto output = std::find_if(outputs.begin(), outputs.end(), [&](const NamedOutput& named) {
      return named.area == monitor.area;
    });
    if (output != outputs.end()) {
      monitor.connector = output->name;
      continue;
    }
    const auto head = std::find(heads.begin(), heads.end(), monitor.area);
    if (head != heads.end()) {
      // The place is counted in the list as passed, repeats included: for heads A, A, B, an
      // unnamed B becomes "XINERAMA-2".
      monitor.connector = "XINERAMA-" + std::to_string(head - heads.begin());
    }
  }
}

}  // namespace velune::platform
