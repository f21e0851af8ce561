/*
 * Keeps each capture of the rectangle until it has turned to the new colour or the time is up,
 * then checks the kept frames in order and stops at the first that shows a third colour.
 */
#include "harness/display_test.h"

#include <vector>

namespace velune::e2e {

void expect_shows_without_flash(const XSession& x, int left, int top, int width, int height,
                                Rgb before, Rgb after, const std::string& name) {
  std::vector<Image> frames;
  const auto all_after = [&after](const Image& frame) {
    return frame.count(after, 2) == frame.rgb.size() / 3;
  };
  // Captures are polled at short intervals because a flash that falls between two of them is not
  // seen.
  const bool shown = wait_until(
      [&] {
        frames.push_back(capture(x, left, top, width, height));
        return all_after(frames.back());
      },
      kStartupTimeout, milliseconds{1});
  EXPECT_TRUE(shown) << "the rectangle never turned to the new colour";
  for (std::size_t i = 0; i < frames.size(); ++i) {
    const Image& frame = frames[i];
    const std::size_t known = frame.count(after, 2) + frame.count(before, 2);
    // With 100 pixels, 60 near `after` and 40 near `before` pass as a half-drawn change; 60 and 39
    // leave 1 of another colour.
    if (known != frame.rgb.size() / 3) {
      save_png(frame, name + "-flash");
      ADD_FAILURE() << "capture " << i + 1 << " of " << frames.size() << " shows "
                    << frame.rgb.size() / 3 - known << " pixels of another colour";
      break;
    }
  }
  save_png(frames.back(), name);
}

}  // namespace velune::e2e
