// Nothing drawn that nobody sees: while a window of another program covers
// the whole of a screen-saver window, its page gets no animation frames and
// knows it is hidden; uncovered, it draws again. On several monitors each
// window tells for itself. (Screens powered down take the same road,
// through DPMS, which Xvfb and Xephyr do not have.)
#include <chrono>
#include <csignal>
#include <string>
#include <thread>
#include <vector>

#include "screen_saver/nested_display.h"
#include "screen_saver/support.h"

namespace velune::e2e {
namespace {

class SaverUnseenTest : public SaverTest {
 protected:
  // The requests of the page as wide as `width` whose target, after the
  // width, starts with the prefix.
  std::vector<std::string> reports(int width, const std::string& prefix) const {
    const std::string start = "/" + std::to_string(width) + prefix;
    std::vector<std::string> found;
    for (const std::string& target : server.requests()) {
      if (target.starts_with(start)) found.push_back(target);
    }
    return found;
  }

  std::size_t frame_reports(int width) const { return reports(width, "/frame?").size(); }

  // True once the page has reported `count` more frames than `from`.
  bool frames_go_on(int width, std::size_t from, std::size_t count = 3) const {
    return wait_until([&] { return frame_reports(width) >= from + count; }, kStartupTimeout);
  }

  bool page_saw(int width, const std::string& visibility) const {
    return wait_until([&] { return !reports(width, "/visibility?" + visibility).empty(); },
                      kStartupTimeout);
  }

  // The page as wide as `width` reports no frame for a while. A frame
  // already under way when it was covered may still report; after that,
  // none.
  void expect_no_frames(int width) const {
    std::this_thread::sleep_for(milliseconds{500});
    const std::size_t covered_at = frame_reports(width);
    std::this_thread::sleep_for(milliseconds{2500});
    EXPECT_EQ(frame_reports(width), covered_at) << "the covered page went on drawing";
  }

  void select_frames_page() {
    select_source(file_address(fixture_page("frames-page.html", {{"SERVER", server.address("")}})));
  }
};

TEST_F(SaverUnseenTest, ACoveredSaverStopsDrawingAndDrawsAgainWhenUncovered) {
  const int width = x->screen_width();
  select_frames_page();
  start_velune({"/s"});
  const auto window = wait_for_saver_window();
  ASSERT_TRUE(window) << log();
  ASSERT_TRUE(wait_for_focus(window->id)) << log();
  ASSERT_TRUE(frames_go_on(width, 0)) << "the page never drew\n" << log();

  {
    PlainWindow cover(*x, 0, 0, width, x->screen_height(), kOlivePixel, "cover");
    ASSERT_TRUE(wait_until([&] { return capture_screen(*x).share(kOlive) == 1.0; }));
    EXPECT_TRUE(page_saw(width, "hidden")) << "the page was never told it is hidden\n" << log();
    expect_no_frames(width);
    ASSERT_FALSE(velune->has_exited()) << log();
  }

  const std::size_t uncovered_at = frame_reports(width);
  EXPECT_TRUE(page_saw(width, "visible")) << "the page was never told it is visible again\n"
                                          << log();
  EXPECT_TRUE(frames_go_on(width, uncovered_at)) << "the uncovered page did not draw again\n"
                                                 << log();
  EXPECT_TRUE(wait_for_pixel(width / 2, x->screen_height() / 2, kStatusPageBlue, kStartupTimeout))
      << "the page is not on the screen again";
}

TEST_F(SaverUnseenTest, OnTwoMonitorsOnlyThePageOfTheCoveredOneRests) {
  NestedDisplay nested(kTwoHeads);
  ASSERT_TRUE(nested.ready()) << nested.log();
  const XSession& two = nested.x();
  const Head& left = kTwoHeads[0];
  const Head& right = kTwoHeads[1];

  select_frames_page();
  start(ProcessSpec{VELUNE_PROGRAM, {"/s"}, {{"DISPLAY", nested.name()}}});
  for (const Head& head : kTwoHeads) {
    ASSERT_TRUE(frames_go_on(head.width, 0)) << "the page " << head.width << " wide never drew\n"
                                             << log();
  }

  {
    PlainWindow cover(two, right.x, right.y, right.width, right.height, kOlivePixel, "cover");
    ASSERT_TRUE(wait_until([&] {
      return capture(two, right.x, right.y, right.width, right.height).share(kOlive) == 1.0;
    }));
    EXPECT_TRUE(page_saw(right.width, "hidden"))
        << "the covered monitor's page was never told it is hidden\n"
        << log();
    const std::size_t left_at = frame_reports(left.width);
    expect_no_frames(right.width);
    EXPECT_TRUE(frames_go_on(left.width, left_at)) << "the page that can be seen stopped";
    EXPECT_TRUE(reports(left.width, "/visibility?").empty())
        << "the page that can be seen was told it is hidden";
  }

  const std::size_t uncovered_at = frame_reports(right.width);
  EXPECT_TRUE(page_saw(right.width, "visible")) << "the page was never told it is visible again\n"
                                                << log();
  EXPECT_TRUE(frames_go_on(right.width, uncovered_at)) << "the uncovered page did not draw again\n"
                                                       << log();

  ASSERT_FALSE(velune->has_exited()) << log();
  velune->send_signal(SIGTERM);
  EXPECT_EQ(velune->wait_for_exit(kShortTimeout), exited_with(0)) << log();
  velune.reset();  // before its display goes
}

}  // namespace
}  // namespace velune::e2e
