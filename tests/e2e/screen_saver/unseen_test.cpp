// Nothing drawn that nobody sees: while a window of another program covers
// the whole screen saver, its page gets no animation frames and knows it is
// hidden; uncovered, it draws again. (Screens powered down take the same
// road, through DPMS, which Xvfb does not have.)
#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "screen_saver/support.h"

namespace velune::e2e {
namespace {

class SaverUnseenTest : public SaverTest {
 protected:
  // The requests whose target starts with the prefix, so far.
  std::vector<std::string> requests_to(const std::string& prefix) const {
    std::vector<std::string> found;
    for (const std::string& target : server.requests()) {
      if (target.starts_with(prefix)) found.push_back(target);
    }
    return found;
  }

  std::size_t frame_reports() const { return requests_to("/frame?").size(); }

  // True once the page has reported `count` more frames than `from`.
  bool frames_go_on(std::size_t from, std::size_t count = 3) const {
    return wait_until([&] { return frame_reports() >= from + count; }, kStartupTimeout);
  }

  bool page_saw(const std::string& visibility) const {
    return wait_until([&] { return !requests_to("/visibility?" + visibility).empty(); },
                      kStartupTimeout);
  }
};

TEST_F(SaverUnseenTest, ACoveredSaverStopsDrawingAndDrawsAgainWhenUncovered) {
  select_source(file_address(fixture_page("frames-page.html", {{"SERVER", server.address("")}})));
  start_velune({"/s"});
  const auto window = wait_for_saver_window();
  ASSERT_TRUE(window) << log();
  ASSERT_TRUE(wait_for_focus(window->id)) << log();
  ASSERT_TRUE(frames_go_on(0)) << "the page never drew\n" << log();

  {
    PlainWindow cover(*x, 0, 0, x->screen_width(), x->screen_height(), kOlivePixel, "cover");
    ASSERT_TRUE(wait_until([&] { return capture_screen(*x).share(kOlive) == 1.0; }));
    EXPECT_TRUE(page_saw("hidden")) << "the page was never told it is hidden\n" << log();
    // A frame already under way may still report; after that, none.
    std::this_thread::sleep_for(milliseconds{500});
    const std::size_t covered_at = frame_reports();
    std::this_thread::sleep_for(milliseconds{2500});
    EXPECT_EQ(frame_reports(), covered_at) << "the covered page went on drawing";
    ASSERT_FALSE(velune->has_exited()) << log();
  }

  const std::size_t uncovered_at = frame_reports();
  EXPECT_TRUE(page_saw("visible")) << "the page was never told it is visible again\n" << log();
  EXPECT_TRUE(frames_go_on(uncovered_at)) << "the uncovered page did not draw again\n" << log();
  EXPECT_TRUE(wait_for_pixel(x->screen_width() / 2, x->screen_height() / 2, kStatusPageBlue,
                             kStartupTimeout))
      << "the page is not on the screen again";
}

}  // namespace
}  // namespace velune::e2e
