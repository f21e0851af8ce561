// The preview mode ("/p <window id>"): the screen saver draws inside a
// window of the host's (here the test's), ignores input, and ends with that
// window; "/p 0" runs on its own top-level window until that is closed; a
// host that stops it with SIGTERM (as xscreensaver does) ends it promptly.
#include <csignal>
#include <cstdio>
#include <thread>

#include "screen_saver/support.h"

namespace velune::e2e {
namespace {

constexpr int kParentLeft = 300;
constexpr int kParentTop = 200;
constexpr int kParentWidth = 152;
constexpr int kParentHeight = 112;

class SaverPreviewTest : public SaverTest {
 protected:
  // The parent shows only its own colour.
  bool parent_untouched() const {
    return capture(*x, kParentLeft, kParentTop, kParentWidth, kParentHeight).share(kParentGreen) ==
           1.0;
  }

  // A key and a click over the running preview reach the page (the guard is
  // armed, so it asks to quit), and the preview goes on.
  void expect_input_ignored(Point page, int pointer_x, int pointer_y) {
    ASSERT_TRUE(still_running_after(milliseconds{1000})) << "armed by now\n" << log();
    x->move_pointer_to(pointer_x, pointer_y);
    for (const Step step : {Step{Input::key}, Step{Input::click, pointer_x, pointer_y}}) {
      perform(*x, step);
      expect_seen(step, false, page);
      ASSERT_TRUE(still_running_after(milliseconds{700})) << log();
    }
  }
};

TEST_F(SaverPreviewTest, ItFillsTheParentIgnoresInputAndEndsWithTheParent) {
  PlainWindow parent(*x, kParentLeft, kParentTop, kParentWidth, kParentHeight, kParentGreenPixel,
                     "preview parent");
  ASSERT_TRUE(wait_until([&] { return parent_untouched(); }));
  select_source(file_address(status_page()));
  server.hold("/gate.js");
  start_velune({"/p", std::to_string(parent.id())});

  const auto window = wait_for_saver_window();
  ASSERT_TRUE(window) << log();
  ASSERT_TRUE(server.wait_for_request("/gate.js")) << log();
  const auto embedded = x->info(window->id);
  ASSERT_TRUE(embedded);
  EXPECT_EQ(embedded->parent, parent.id());  // XQueryTree's parent
  EXPECT_EQ(embedded->x, 0);
  EXPECT_EQ(embedded->y, 0);
  EXPECT_EQ(embedded->width, kParentWidth);
  EXPECT_EQ(embedded->height, kParentHeight);
  std::this_thread::sleep_for(milliseconds{500});
  EXPECT_TRUE(parent_untouched()) << "the preview showed before its page was ready";

  server.release("/gate.js");
  EXPECT_TRUE(wait_for_focus(window->id)) << log();
  EXPECT_TRUE(wait_for_pixel(kParentLeft + 100, kParentTop + 80, kStatusPageBlue, kStartupTimeout));
  EXPECT_TRUE(x->info(window->id)->viewable);
  save_png(capture(*x, kParentLeft - 50, kParentTop - 50, kParentWidth + 100, kParentHeight + 100),
           "preview-in-parent");

  expect_input_ignored({kParentLeft, kParentTop}, kParentLeft + 120, kParentTop + 90);

  parent.destroy();
  EXPECT_EQ(velune->wait_for_exit(kShortTimeout), exited_with(0)) << log();
  expect_no_webkit_left();
}

// Without a parent to go into, the window is a top-level window of its own.
TEST_F(SaverPreviewTest, WithParent0ItRunsOnItsOwnWindowUntilThatIsClosed) {
  select_source(file_address(status_page()));
  start_velune({"/p", "0"});
  const auto window = wait_for_saver_window();
  ASSERT_TRUE(window) << log();
  ASSERT_TRUE(wait_for_focus(window->id)) << log();
  const auto shown = x->info(window->id);
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->parent, x->root());
  EXPECT_TRUE(
      wait_for_pixel(shown->root_x + 400, shown->root_y + 300, kStatusPageBlue, kStartupTimeout));
  save_png(capture_screen(*x), "preview-parent-0");

  expect_input_ignored({shown->root_x, shown->root_y}, shown->root_x + 400, shown->root_y + 300);

  x->request_close(window->id);
  EXPECT_EQ(velune->wait_for_exit(kShortTimeout), exited_with(0)) << log();
  expect_no_webkit_left();
}

// xscreensaver starts a hack through the shell with the window's id in
// XSCREENSAVER_WINDOW, in hexadecimal, and stops it with SIGTERM.
TEST_F(SaverPreviewTest, TheXScreensaverWayEmbedsAndEndsOnSigterm) {
  PlainWindow parent(*x, kParentLeft, kParentTop, kParentWidth, kParentHeight, kParentGreenPixel,
                     "xscreensaver window");
  char hex_id[32];
  std::snprintf(hex_id, sizeof hex_id, "0x%lx", parent.id());
  select_source(file_address(status_page()));
  start(ProcessSpec{"/bin/sh",
                    {"-c", "exec \"$VELUNE\" /p $((XSCREENSAVER_WINDOW))"},
                    {{"XSCREENSAVER_WINDOW", hex_id}, {"VELUNE", VELUNE_PROGRAM}}});

  const auto window = wait_for_saver_window();
  ASSERT_TRUE(window) << log();
  EXPECT_TRUE(x->wait_for_info(window->id, [&](const WindowInfo& now) {
    return now.parent == parent.id();
  })) << "not embedded";
  EXPECT_TRUE(wait_for_pixel(kParentLeft + 100, kParentTop + 80, kStatusPageBlue, kStartupTimeout))
      << log();
  save_png(capture(*x, kParentLeft, kParentTop, kParentWidth, kParentHeight),
           "preview-xscreensaver-way");

  velune->send_signal(SIGTERM);
  const auto ending = velune->wait_for_exit(kShortTimeout);
  ASSERT_TRUE(ending) << "still running after SIGTERM\n" << log();
  EXPECT_TRUE(*ending == exited_with(0) || *ending == killed_by(SIGTERM)) << log();
  expect_no_webkit_left();
}

}  // namespace
}  // namespace velune::e2e
