// The show mode on several monitors: one window of exactly each monitor's
// area, every one showing the selected page (the default saver, each its
// own, when nothing is selected), and a key ends the run. A two-head
// display is a nested X server, Xephyr with Xinerama, inside the test's
// own; a monitor whose resolution changes while the saver runs (xrandr on
// the test's server) is covered anew.
#include <algorithm>
#include <csignal>
#include <filesystem>

#include "screen_saver/nested_display.h"
#include "screen_saver/support.h"

namespace velune::e2e {
namespace {

std::string describe(const WindowInfo& window) {
  return std::to_string(window.root_x) + "," + std::to_string(window.root_y) + " " +
         std::to_string(window.width) + "x" + std::to_string(window.height);
}

class SaverMonitorsTest : public SaverTest {
 protected:
  std::vector<WindowInfo> saver_windows(const XSession& on) const {
    const pid_t pid = velune->pid();
    auto found = on.find_windows(
        [pid](const WindowInfo& info) { return info.title == kSaverTitle && info.pid == pid; });
    std::sort(found.begin(), found.end(),
              [](const WindowInfo& a, const WindowInfo& b) { return a.root_x < b.root_x; });
    return found;
  }

  // Each head has one window of exactly its area.
  bool windows_cover(const XSession& on, const std::vector<Head>& heads) const {
    const auto windows = saver_windows(on);
    if (windows.size() != heads.size()) return false;
    for (std::size_t index = 0; index < heads.size(); ++index) {
      const Head& head = heads[index];
      const WindowInfo& window = windows[index];
      if (window.root_x != head.x || window.root_y != head.y || window.width != head.width ||
          window.height != head.height) {
        return false;
      }
    }
    return true;
  }

  std::string windows_seen(const XSession& on) const {
    std::string text;
    for (const WindowInfo& window : saver_windows(on)) text += " [" + describe(window) + "]";
    return text.empty() ? " none" : text;
  }
};

TEST_F(SaverMonitorsTest, OnTwoHeadsEachHasAWindowOfItsAreaShowingThePage) {
  NestedDisplay nested(kTwoHeads);
  ASSERT_TRUE(nested.ready()) << nested.log();
  const XSession& two = nested.x();
  ASSERT_EQ(two.screen_width(), 3200);

  struct Case {
    const char* name;
    bool status_page;  // else nothing selected: the default saver
  };
  for (const Case item : {Case{"page", true}, Case{"default", false}}) {
    SCOPED_TRACE(item.name);
    if (item.status_page) {
      select_source(file_address(status_page()));
    } else {
      std::filesystem::remove(config_home / "velune" / "config.json");
    }
    start(ProcessSpec{VELUNE_PROGRAM, {"/s"}, {{"DISPLAY", nested.name()}}});
    ASSERT_TRUE(wait_until([&] { return windows_cover(two, kTwoHeads); }))
        << "windows:" << windows_seen(two) << '\n'
        << log();

    for (std::size_t index = 0; index < kTwoHeads.size(); ++index) {
      const Head& head = kTwoHeads[index];
      Image shown;
      const bool page_shows = wait_until(
          [&] {
            shown = capture(two, head.x, head.y, head.width, head.height);
            return item.status_page ? shown.share(kStatusPageBlue, 2) > 0.99
                                    : shows_the_wordmark(shown);
          },
          kStartupTimeout, milliseconds{100});
      save_png(shown, std::string("two-heads-") + item.name + "-head-" + std::to_string(index));
      EXPECT_TRUE(page_shows) << "head " << index << '\n' << log();
    }
    save_png(capture_screen(two), std::string("two-heads-") + item.name);

    ASSERT_TRUE(still_running_after(milliseconds{1000})) << log();
    two.key_tap("a");
    EXPECT_EQ(velune->wait_for_exit(kShortTimeout), exited_with(0)) << log();
    expect_no_process_left();
    velune.reset();
  }
}

// Runs xrandr on the test's server; false when it fails.
bool xrandr(std::vector<std::string> arguments) {
  Process run(ProcessSpec{"/usr/bin/xrandr", std::move(arguments), {}});
  return run.wait_for_exit(kShortTimeout) == exited_with(0);
}

// The test server's one output ("screen", as Xvfb names it) switched to a
// mode of half its width, as when a monitor's resolution changes; the whole
// width again when the test ends.
class HalfWidthMode {
 public:
  HalfWidthMode(int width, int height)
      : whole_(std::to_string(width) + "x" + std::to_string(height)) {
    forget_mode();  // left over by a test that was cut short
    const int half = width / 2;
    set_ = xrandr({"--newmode", kName, "40", std::to_string(half), std::to_string(half + 16),
                   std::to_string(half + 80), std::to_string(half + 160), std::to_string(height),
                   std::to_string(height + 3), std::to_string(height + 13),
                   std::to_string(height + 23)}) &&
           xrandr({"--addmode", "screen", kName}) &&
           xrandr({"--output", "screen", "--mode", kName});
  }
  ~HalfWidthMode() { undo(); }
  HalfWidthMode(const HalfWidthMode&) = delete;
  HalfWidthMode& operator=(const HalfWidthMode&) = delete;

  bool was_set() const { return set_; }
  bool undo() {
    const bool whole = xrandr({"--output", "screen", "--mode", whole_});
    forget_mode();
    set_ = false;
    return whole;
  }

 private:
  static constexpr const char* kName = "velune-half-width";
  static void forget_mode() {
    xrandr({"--delmode", "screen", kName});
    xrandr({"--rmmode", kName});
  }

  std::string whole_;
  bool set_ = false;
};

TEST_F(SaverMonitorsTest, WhenAMonitorChangesItsAreaTheWindowFollows) {
  select_source(file_address(status_page()));
  start_velune({"/s"});
  const int width = x->screen_width();
  const int height = x->screen_height();
  const Head whole{0, 0, width, height};
  ASSERT_TRUE(wait_until([&] { return windows_cover(*x, {whole}); })) << windows_seen(*x);
  ASSERT_TRUE(wait_for_pixel(width / 2, height / 2, kStatusPageBlue, kStartupTimeout)) << log();
  const WindowId window = saver_windows(*x).front().id;

  HalfWidthMode half(width, height);
  ASSERT_TRUE(half.was_set()) << "xrandr could not switch to half the width";
  EXPECT_TRUE(wait_until([&] {
    return windows_cover(*x, {{0, 0, width / 2, height}});
  })) << "windows:"
      << windows_seen(*x);
  EXPECT_EQ(saver_windows(*x).front().id, window) << "the same window, moved";
  EXPECT_TRUE(wait_for_pixel(width / 4, height / 2, kStatusPageBlue)) << log();
  save_png(capture(*x, 0, 0, width / 2, height), "monitor-changed-half");

  ASSERT_TRUE(half.undo()) << "xrandr could not switch back to the whole width";
  EXPECT_TRUE(wait_until([&] { return windows_cover(*x, {whole}); }))
      << "windows:" << windows_seen(*x);
  EXPECT_TRUE(wait_for_pixel(width * 3 / 4, height / 2, kStatusPageBlue)) << log();
  ASSERT_TRUE(still_running_after(milliseconds{500})) << log();
  velune->send_signal(SIGTERM);
  EXPECT_EQ(velune->wait_for_exit(kShortTimeout), exited_with(0)) << log();
  expect_no_process_left();
}

}  // namespace
}  // namespace velune::e2e
