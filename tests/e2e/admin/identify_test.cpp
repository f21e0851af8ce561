// velune --identify on X: each monitor shows its connector name and the
// host name in large type, white on black, a line per monitor goes to the
// standard output, a key ends it, and after ten seconds it ends by itself.
// Two heads are a nested Xephyr with Xinerama, whose second head RandR does
// not know.
#include <chrono>
#include <thread>

#include "screen_saver/nested_display.h"
#include "screen_saver/support.h"

namespace velune::e2e {
namespace {

using std::chrono::steady_clock;

class IdentifyTest : public SaverTest {};

// The ink of the names on the black page, within the monitor's area:
// nothing until the page shows, black at its edges.
std::optional<Box> names_ink(const XSession& on, const Head& head) {
  const Image image = capture(on, head.x, head.y, head.width, head.height);
  const Box edge{0, 0, head.width, head.height / 8};
  if (pixels_unlike(image, edge, Rgb{0, 0, 0}, 40) > 0) return std::nullopt;
  return box_unlike(image, Box{0, 0, head.width, head.height}, Rgb{0, 0, 0}, 40);
}

TEST_F(IdentifyTest, NamesTheMonitorUntilAKey) {
  const int width = x->screen_width();
  const int height = x->screen_height();
  Process& run = start_velune({"--identify"});
  ASSERT_TRUE(run.wait_for_output("\n")) << run.standard_error();
  // Xvfb's one RandR output is "screen", as xrandr prints it.
  EXPECT_EQ(run.standard_output(),
            "screen " + std::to_string(width) + "x" + std::to_string(height) + "+0+0 primary\n");
  ASSERT_TRUE(wait_for_saver_window()) << run.standard_error();
  std::optional<Box> ink;
  ASSERT_TRUE(wait_until([&] {
    return (ink = names_ink(*x, Head{0, 0, width, height}));
  })) << run.standard_error();
  save_png(capture_screen(*x), "identify-x11");
  // Large type, in the middle of the screen.
  EXPECT_GT(ink->height, height / 5);
  EXPECT_NEAR(ink->center_x(), width / 2, width / 10);
  // Past the arming delay, a key ends it at once.
  std::this_thread::sleep_for(std::chrono::milliseconds{700});
  perform(*x, Step{Input::key});
  EXPECT_EQ(run.wait_for_exit(kShortTimeout), exited_with(0));
}

TEST_F(IdentifyTest, EachHeadShowsItsOwnNameForTenSeconds) {
  NestedDisplay nested(kTwoHeads);
  ASSERT_TRUE(nested.ready()) << nested.log();
  const auto started = steady_clock::now();
  Process& run = start(ProcessSpec{VELUNE_PROGRAM, {"--identify"}, {{"DISPLAY", nested.name()}}});
  ASSERT_TRUE(run.wait_for_output("1920+0\n")) << run.standard_output() << run.standard_error();
  // The first head is RandR's output; the second only Xinerama's head.
  EXPECT_EQ(run.standard_output(), "default 1920x1080+0+0 primary\nXINERAMA-1 1280x1024+1920+0\n");
  for (const Head& head : kTwoHeads) {
    EXPECT_TRUE(wait_until([&] { return names_ink(nested.x(), head).has_value(); }))
        << head.x << " shows nothing";
  }
  save_png(capture_screen(nested.x()), "identify-two-heads");
  EXPECT_EQ(run.wait_for_exit(std::chrono::seconds{20}), exited_with(0));
  const auto lasted = steady_clock::now() - started;
  EXPECT_GE(lasted, std::chrono::seconds{10});
}

}  // namespace
}  // namespace velune::e2e
