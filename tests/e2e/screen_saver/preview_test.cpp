// The preview mode ("/p <window id>"): the screen saver draws inside a
// window of the host's (here the test's), ignores input, and ends with that
// window; a handle that names no such window ("/p 0" too) is refused; a host
// that stops it with SIGTERM (as xscreensaver does) ends it promptly.
#include <algorithm>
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

// A preview draws only into a window of a host's. A handle that names no
// window, the whole screen (the root window) or 0 (what the shell makes of
// an unset XSCREENSAVER_WINDOW) would leave a window that nothing ends: it
// is refused before anything shows, with one line on the error stream. A
// parent that goes away later ends the run normally.
TEST_F(SaverPreviewTest, AHandleThatNamesNoHostWindowIsRefusedBeforeAnythingShows) {
  WindowId destroyed = 0;
  {
    const PlainWindow gone(*x, 0, 0, 10, 10);
    destroyed = gone.id();
  }
  ASSERT_FALSE(x->exists(destroyed));
  ASSERT_FALSE(x->exists(12345678));
  struct Case {
    const char* name;
    ProcessSpec spec;
  };
  const auto preview = [](std::string handle) {
    return ProcessSpec{VELUNE_PROGRAM, {"/p", std::move(handle)}, {}};
  };
  const Case cases[] = {
      {"0", preview("0")},
      {"an unset XSCREENSAVER_WINDOW through the shell",
       ProcessSpec{"/usr/bin/env",
                   {"-u", "XSCREENSAVER_WINDOW", "/bin/sh", "-c",
                    std::string("exec ") + VELUNE_PROGRAM + " /p $((XSCREENSAVER_WINDOW))"},
                   {}}},
      {"the root window", preview(std::to_string(x->root()))},
      {"a destroyed window", preview(std::to_string(destroyed))},
      {"no window", preview("12345678")},
      {"negative", preview("-5")},
      {"beyond X's 32 bits", preview("99999999999")},
  };
  select_source(file_address(status_page()));
  for (const Case& item : cases) {
    SCOPED_TRACE(item.name);
    start(item.spec);
    EXPECT_TRUE(ends_without_a_window(true));
    EXPECT_EQ(velune->wait_for_exit(milliseconds{0}), exited_with(101)) << log();
    const std::string diagnostic = velune->standard_error();
    EXPECT_TRUE(diagnostic.starts_with("velune: cannot draw into window ")) << log();
    EXPECT_EQ(std::count(diagnostic.begin(), diagnostic.end(), '\n'), 1) << log();
    expect_no_webkit_left();
    velune.reset();
  }

  PlainWindow parent(*x, kParentLeft, kParentTop, kParentWidth, kParentHeight, kParentGreenPixel,
                     "preview parent");
  start_velune({"/p", std::to_string(parent.id())});
  const auto window = wait_for_saver_window();
  ASSERT_TRUE(window) << log();
  ASSERT_TRUE(x->wait_for_info(window->id,
                               [&](const WindowInfo& now) { return now.parent == parent.id(); }));
  parent.destroy();
  EXPECT_EQ(velune->wait_for_exit(kShortTimeout), exited_with(0)) << log();
  const std::string errors = "\n" + velune->standard_error();
  EXPECT_EQ(errors.find("\nvelune: "), std::string::npos) << log();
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
