/*
 * Checks how plan_cover matches existing windows to the present monitors: a window already on a
 * monitor's exact area stays, a left-over window moves, and a new one opens only when none is
 * left.
 */
#include "screen_saver/screen_cover.h"

#include <gtest/gtest.h>

namespace velune {
namespace {

constexpr ScreenRect kLeft{0, 0, 1920, 1080};
constexpr ScreenRect kRight{1920, 0, 1280, 1024};
// Shares its corner with kLeft but not its size, as after a change of resolution.
constexpr ScreenRect kLeftSmaller{0, 0, 1280, 720};
constexpr ScreenRect kThird{3200, 0, 800, 600};

using Plan = std::vector<std::optional<std::size_t>>;

TEST(PlanCover, KeepsWhatCoversAMonitorMovesWhatIsLeftAndOpensTheRest) {
  struct Case {
    const char* name;
    std::vector<ScreenRect> covered;
    std::vector<ScreenRect> monitors;
    Plan plan;
  };
  // A plan has one entry for each monitor, the index of its window or nothing for a new one; a
  // window named nowhere closes. For kThird and kRight, window 1 is kept on kRight first, which
  // leaves window 0 for kThird.
  const Case cases[] = {
      {"the start: a new window for each", {}, {kLeft, kRight}, {std::nullopt, std::nullopt}},
      {"nothing changed", {kLeft, kRight}, {kLeft, kRight}, {0, 1}},
      {"the same monitors in another order", {kLeft, kRight}, {kRight, kLeft}, {1, 0}},
      {"a monitor removed: its window closes", {kLeft, kRight}, {kRight}, {1}},
      {"a monitor added", {kLeft}, {kLeft, kRight}, {0, std::nullopt}},
      {"a new resolution: the window moves", {kLeft}, {kLeftSmaller}, {0}},
      {"one kept, one moved", {kLeft, kRight}, {kThird, kRight}, {0, 1}},
      {"one kept, one moved, one new",
       {kLeft, kRight},
       {kThird, kRight, kLeftSmaller},
       {0, 1, std::nullopt}},
      {"two windows on one area: one stays", {kLeft, kLeft}, {kLeft}, {0}},
  };
  for (const Case& item : cases) {
    EXPECT_EQ(plan_cover(item.covered, item.monitors), item.plan) << item.name;
  }
}

}  // namespace
}  // namespace velune
