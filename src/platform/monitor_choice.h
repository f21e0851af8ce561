// Which monitors the desktop has, from what the toolkit and Xinerama each
// report. No GTK or X11 here.
#pragma once

#include <string>
#include <vector>

#include "platform/window_services.h"

namespace velune::platform {

// Xinerama can join several X screens into one (Xorg or Xephyr started
// with +xinerama): RandR then knows only the first screen's output, and
// the toolkit reports one monitor spanning them all, while Xinerama lists
// every head. So the heads are taken when they tell more monitors apart
// than the toolkit does (cloned heads, which share one area, count once);
// otherwise the toolkit's list, which knows the primary monitor. Either
// way exactly one monitor is primary: the toolkit's primary, or the head
// that has its area or holds its top-left corner, or else the first.
std::vector<Monitor> choose_monitors(std::vector<Monitor> toolkit, const std::vector<Area>& heads);

// An output of the display by its connector's name, and the area it shows.
struct NamedOutput {
  std::string name;
  Area area;
};

// Names each monitor after the output that shows its area; a Xinerama head
// that no output shows (the second X screen of a Xephyr +xinerama) is
// "XINERAMA-<n>", n its place among the heads from 0.
void name_monitors(std::vector<Monitor>& monitors, const std::vector<NamedOutput>& outputs,
                   const std::vector<Area>& heads);

}  // namespace velune::platform
