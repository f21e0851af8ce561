// The rotation: several pages shown in turn, each for its own time, stored in
// a file of its own beside the configuration file.
#pragma once

#include <string>
#include <vector>

namespace velune {

enum class RotationOrder { listed, shuffled };
enum class RotationMonitors { same, each };

struct RotationPage {
  std::string uri;
  int seconds = 0;  // 0: stays on screen; else 2..86400
  int zoom = 100;   // percent, 25..500
  bool operator==(const RotationPage&) const = default;
};

struct Rotation {
  bool enabled = false;
  RotationOrder order = RotationOrder::listed;
  RotationMonitors monitors = RotationMonitors::same;
  std::vector<RotationPage> pages;
  bool operator==(const Rotation&) const = default;
};

// true when the rotation changes what a run shows (enabled and not empty)
bool rotation_in_use(const Rotation&);

// The bounds a page's numbers must keep; the reader refuses others.
inline constexpr int kRotationSecondsMin = 2;
inline constexpr int kRotationSecondsMax = 86400;
inline constexpr int kRotationZoomMin = 25;
inline constexpr int kRotationZoomMax = 500;
inline constexpr int kRotationZoomDefault = 100;

}  // namespace velune
