// The rotation's end-to-end tests: a rotation.json written as a user would,
// pages of a plain colour, and frames of the screen sampled while pages
// change, each named by frame_looks.h.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "screen_saver/frame_looks.h"
#include "screen_saver/support.h"

namespace velune::e2e {

inline constexpr Rgb kRed{0xC0, 0x30, 0x30};
inline constexpr Rgb kGreen{0x30, 0xA0, 0x40};

struct RotationEntry {
  std::string uri;
  int seconds = 0;
  int zoom = 100;
};

class SaverRotationTest : public SaverTest {
 protected:
  // Writes <XDG_CONFIG_HOME>/velune/rotation.json as a user would.
  void write_rotation(const std::vector<RotationEntry>& pages,
                      const std::string& monitors = "same") const;

  // A local page of one colour ("#c03030").
  std::string colour_page(const std::string& name, const std::string& colour);

  // The rows of sampled_rows, or all of the area.
  Image frame(const std::optional<Box>& area = std::nullopt) const;

  // Samples frames until `enough` holds for the looks so far or the time is
  // out, and gives the looks. `each`, if given, sees every look as it is
  // sampled (to act at a moment of the change). The first bad frame, and
  // the first of each other look, are saved as screenshots <name>-<look>.
  std::vector<std::string> sample_looks(
      const std::vector<NamedColour>& pages, const std::string& name,
      const std::function<bool(const std::vector<std::string>&)>& enough,
      milliseconds timeout = kStartupTimeout, const std::optional<Box>& area = std::nullopt,
      const std::function<void(const std::string&)>& each = {}) const;
};

// Whether the looks hold a bad one.
bool any_bad(const std::vector<std::string>& looks);

}  // namespace velune::e2e
