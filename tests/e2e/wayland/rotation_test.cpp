// A rotation under a Wayland compositor: the next page fades in over the
// current one in a second, and no frame of a change shows anything but
// the two pages or a blend of them, whichever of the two surfaces the
// compositor stacks on top; a move of the pointer during a change ends the
// run.
#include <algorithm>

#include "screen_saver/frame_looks.h"
#include "wayland/sway_saver.h"

namespace velune::e2e {
namespace {

constexpr Rgb kRed{0xC0, 0x30, 0x30};
constexpr Rgb kGreen{0x30, 0xA0, 0x40};

class SwayRotationTest : public SwaySaverTest {
 protected:
  // Red and green pages in turn, two seconds each.
  void write_red_green_rotation() {
    std::string pages;
    for (const auto& [name, colour] : {std::pair{"a", "#c03030"}, std::pair{"b", "#30a040"}}) {
      const std::string address = file_address(
          fixture_page("plain-colour.html", {{"COLOUR", colour}}, std::string(name) + ".html"));
      pages += std::string(pages.empty() ? "" : ", ") + "{ \"uri\": \"" + address +
               "\", \"seconds\": 2 }";
    }
    files.write("config/velune/rotation.json",
                "{ \"enabled\": true, \"order\": \"listed\", \"monitors\": \"same\", \"pages\": [" +
                    pages + "] }\n");
  }

  // The middle row of the first output, as the compositor shows it.
  Image middle_row(const SwayOutput& output) const {
    return read_region(output.area.x, output.area.center_y(), output.area.width, 1);
  }
};

TEST_F(SwayRotationTest, PagesChangeThroughABlendOfTheTwoAndAMoveDuringAChangeEndsTheRun) {
  const SwayOutput first = at_least_outputs(1).front();
  write_red_green_rotation();
  start_on_sway({"/s"});
  ASSERT_TRUE(wait_for_layout_pixel(first.area.center_x(), first.area.center_y(), kRed)) << log();

  const std::vector<NamedColour> red_and_green{{"A", kRed}, {"B", kGreen}};
  const auto looks = sample_looks(
      [&] { return middle_row(first); }, [&] { return output_image(first); }, red_and_green,
      "wayland-rotation-change",
      [](const std::vector<std::string>& seen) {
        return seen.size() >= 5 || std::find(seen.begin(), seen.end(), "bad") != seen.end();
      },
      kStartupTimeout);
  EXPECT_EQ(describe_looks(looks), "A A/B B A/B A") << log();
  EXPECT_EQ(velune->standard_error(), "");

  // One move of 60 pixels in the middle of the next change ends the run,
  // with nothing left.
  const auto next =
      sample_looks([&] { return middle_row(first); }, [&] { return output_image(first); },
                   red_and_green, "wayland-rotation-move",
                   [](const std::vector<std::string>& seen) {
                     return seen.back() == "A/B" || seen.back() == "bad";
                   },
                   kStartupTimeout);
  ASSERT_EQ(next.back(), "A/B") << describe_looks(next) << '\n' << log();
  move_pointer_by(60, 0);
  EXPECT_EQ(velune->wait_for_exit(kShortTimeout), exited_with(0)) << log();
  expect_no_process_left();
  move_pointer_by(-60, 0);
}

}  // namespace
}  // namespace velune::e2e
