// Under a Wayland compositor with layer-shell, "/s" covers every output
// above the desktop's own windows, shows nothing of itself before its page
// is ready, hides the pointer, covers an output added or resized while it
// runs, and ends cleanly on SIGTERM.
#include <algorithm>

#include "wayland/sway_saver.h"

namespace velune::e2e {
namespace {

class SwayCoverTest : public SwaySaverTest {
 protected:
  // An ordinary window of another program, full of olive, on the first
  // output (the sign-in window, a plain Wayland window there).
  std::unique_ptr<Process> open_olive_window() {
    const auto page = files.write(
        "pages/olive.html",
        "<!doctype html><title>olive</title><style>html{height:100%;background:#808000}</style>");
    auto window = start_client(ProcessSpec{VELUNE_PROGRAM, {"--open", file_address(page)}, {}});
    EXPECT_TRUE(wait_for_layout_pixel(kRestX + 40, kRestY, kOlive)) << window->standard_error();
    return window;
  }

  static constexpr int kRestX = 600;
  static constexpr int kRestY = 400;
};

TEST_F(SwayCoverTest, CoversEveryOutputOverOtherWindowsOnlyOnceThePageIsReady) {
  const std::vector<SwayOutput> screens = at_least_outputs(2);
  const auto olive = open_olive_window();
  const SwayOutput& second = screens[1];
  const Rgb second_before = layout_pixel(second.area.center_x(), second.area.center_y());

  server.hold("/gate.js");
  select_source(file_address(status_page()));
  start_on_sway({"/s"});
  ASSERT_TRUE(server.wait_for_request("/gate.js")) << log();
  // The pages load but are not ready: nothing of the saver shows.
  ASSERT_TRUE(still_running_after(milliseconds{1500})) << log();
  EXPECT_TRUE(is_near(layout_pixel(kRestX + 40, kRestY), kOlive, 2));
  EXPECT_TRUE(
      is_near(layout_pixel(second.area.center_x(), second.area.center_y()), second_before, 2));
  save_png(output_image(screens[0]), "wayland-before-ready");

  server.release("/gate.js");
  for (const SwayOutput& output : screens) {
    SCOPED_TRACE(output.name);
    ASSERT_TRUE(
        wait_for_layout_pixel(output.area.center_x(), output.area.center_y(), kStatusPageBlue))
        << log();
    const Image image = output_image(output);
    save_png(image, "wayland-covered-" + output.name);
    // The page everywhere but its three small squares at the top left.
    EXPECT_GT(image.share(kStatusPageBlue, 2), 0.97) << output.name;
  }
  // The compositor draws no cursor over the saver.
  const Image around_pointer = read_cursor_area(kRestX - 20, kRestY - 20, 40, 40);
  EXPECT_EQ(around_pointer.share(kStatusPageBlue, 2), 1.0);

  velune->send_signal(SIGTERM);
  EXPECT_EQ(velune->wait_for_exit(kShortTimeout), exited_with(0)) << log();
  expect_no_process_left();
  EXPECT_TRUE(wait_for_layout_pixel(kRestX + 40, kRestY, kOlive, kShortTimeout));
}

TEST_F(SwayCoverTest, CoversAnOutputAddedWhileItRuns) {
  const std::vector<SwayOutput> before = at_least_outputs(1);
  start_on_sway({"/s"});  // the default saver: the wordmark on black
  ASSERT_TRUE(wait_until([&] { return shows_the_wordmark(output_image(before[0])); })) << log();

  const std::vector<SwayOutput> after = at_least_outputs(before.size() + 1);
  const auto added_at = std::find_if(after.begin(), after.end(), [&](const SwayOutput& output) {
    return std::none_of(before.begin(), before.end(),
                        [&](const SwayOutput& old) { return old.name == output.name; });
  });
  ASSERT_NE(added_at, after.end());
  const SwayOutput& added = *added_at;
  EXPECT_TRUE(wait_until([&] { return shows_the_wordmark(output_image(added)); }))
      << added.name << '\n'
      << log();
  save_png(output_image(added), "wayland-added-output");
  EXPECT_TRUE(still_running_after(milliseconds{500})) << log();
}

// GDK 3 puts an output whose mode changed at the layout's origin: one
// changed to another's size then had that one's area, and its window went
// over the other output, leaving it bare.
TEST_F(SwayCoverTest, CoversAnOutputChangedToAnySizeOrScaleTheOtherOnesSizeIncluded) {
  const std::vector<SwayOutput> screens = at_least_outputs(2);
  const SwayOutput& first = screens[0];
  const std::string changed = screens[1].name;
  start_on_sway({"/s"});
  for (const SwayOutput& output : screens) {
    ASSERT_TRUE(wait_until([&] { return shows_the_wordmark(output_image(output)); }))
        << output.name << '\n'
        << log();
  }
  const std::string first_size =
      std::to_string(first.area.width) + "x" + std::to_string(first.area.height);
  for (const std::string& size : {first_size, std::string("1024x768")}) {
    SCOPED_TRACE(size);
    ASSERT_TRUE(sway({"output", changed, "resolution", size}));
    for (const std::string& name : {first.name, changed}) {
      SCOPED_TRACE(name);
      SwayOutput now;
      EXPECT_TRUE(wait_until([&] {
        for (const SwayOutput& output : outputs()) {
          if (output.name == name) now = output;
        }
        return std::to_string(now.area.width) + "x" + std::to_string(now.area.height) ==
                   (name == changed ? size : first_size) &&
               shows_the_wordmark(output_image(now));
      })) << log();
      save_png(output_image(now), "wayland-resized-" + name + "-" + size);
    }
  }
  // Started at scale 2, then at scale 1: the page is drawn anew at the size
  // the output has now (a buffer of the old scale, as many pixels wide,
  // would show it twice as large).
  ASSERT_TRUE(sway({"output", first.name, "scale", "2"}));
  velune.reset();
  start_on_sway({"/s"});
  for (const int scale : {2, 1}) {
    SCOPED_TRACE("scale " + std::to_string(scale));
    if (scale == 1) {
      ASSERT_TRUE(sway({"output", first.name, "scale", "1"}));
    }
    SwayOutput now;
    EXPECT_TRUE(wait_until([&] {
      for (const SwayOutput& output : outputs()) {
        if (output.name == first.name) now = output;
      }
      return now.area.width == first.area.width / scale && shows_the_wordmark(output_image(now));
    })) << log();
    save_png(output_image(now), "wayland-scaled-" + std::to_string(scale));
  }
  EXPECT_TRUE(sway({"output", first.name, "scale", "1"}));
  EXPECT_TRUE(still_running_after(milliseconds{300})) << log();
  // As at_least_outputs leaves it, for the tests after.
  EXPECT_TRUE(sway({"output", changed, "resolution", "800x600"}));
}

}  // namespace
}  // namespace velune::e2e
