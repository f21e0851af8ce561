// velune --identify under a Wayland compositor: each output shows the name
// swaymsg gives it, on black, and a key ends it.
#include <algorithm>
#include <chrono>
#include <thread>

#include "wayland/sway_saver.h"

namespace velune::e2e {
namespace {

class SwayIdentifyTest : public SwaySaverTest {};

TEST_F(SwayIdentifyTest, EachOutputShowsItsConnectorName) {
  const std::vector<SwayOutput> screens = at_least_outputs(2);
  Process& run = start_on_sway({"--identify"});
  // A line per output.
  ASSERT_TRUE(wait_until([&] {
    const std::string lines = run.standard_output();
    return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), '\n')) >= screens.size();
  })) << log();
  const std::string lines = run.standard_output();
  for (const SwayOutput& output : screens) {
    SCOPED_TRACE(output.name);
    // The name as swaymsg -t get_outputs prints it, with its area.
    EXPECT_NE(lines.find(output.name + " " + std::to_string(output.area.width) + "x" +
                         std::to_string(output.area.height) + "+" + std::to_string(output.area.x) +
                         "+" + std::to_string(output.area.y)),
              std::string::npos)
        << lines;
    // Black at the top edge once the names show, white ink in the middle.
    ASSERT_TRUE(wait_for_layout_pixel(output.area.x + 5, output.area.y + 5, Rgb{0, 0, 0})) << log();
    const Image image = output_image(output);
    save_png(image, "wayland-identify-" + output.name);
    EXPECT_TRUE(
        box_unlike(image, Box{0, 0, output.area.width, output.area.height}, Rgb{0, 0, 0}, 40)
            .has_value());
  }
  std::this_thread::sleep_for(std::chrono::milliseconds{700});
  type_key();
  EXPECT_EQ(run.wait_for_exit(kShortTimeout), exited_with(0)) << log();
}

}  // namespace
}  // namespace velune::e2e
