// The compositor going away (a crash, the session's end) ends "/s" at once
// with status 3 and one line on the error stream, and nothing of the run
// is left, not even the process of a page whose script hangs; also while
// the program starts (a compositor gone before the program reached it is
// no display at all: status 101).
#include <chrono>
#include <thread>

#include "wayland/nested_sway.h"
#include "wayland/sway_saver.h"

namespace velune::e2e {
namespace {

using std::chrono::steady_clock;

constexpr int kDisplayLostStatus = 3;
constexpr int kNoDisplayStatus = 101;
constexpr Rgb kBlack{0, 0, 0};

class SwayLossTest : public SwaySaverTest {
 protected:
  // What the run wrote but the lines of WebKit's helpers, which GLib names
  // (a page's process may lose its own connection first and say so).
  std::string own_lines() const {
    return lines_except(velune->standard_error(),
                        [](std::string_view line) { return line.starts_with("(WebKit"); });
  }
};

TEST_F(SwayLossTest, TheCompositorEndingEndsTheRunWithStatus3AndNothingLeft) {
  enum class Moment { shown, page_hung, starting };
  struct Case {
    const char* name;
    Moment moment;
    milliseconds after{0};  // the start, while it starts
  };
  const Case cases[] = {
      {"the default saver on screen", Moment::shown},
      {"a page hung before it is ready", Moment::page_hung},
      {"as it starts", Moment::starting, milliseconds{0}},
      {"100 ms into the start", Moment::starting, milliseconds{100}},
      {"250 ms into the start", Moment::starting, milliseconds{250}},
      {"400 ms into the start", Moment::starting, milliseconds{400}},
  };
  for (const Case& item : cases) {
    SCOPED_TRACE(item.name);
    NestedSway compositor;
    ASSERT_TRUE(compositor.ready()) << compositor.log();
    use_compositor(compositor.client_environment());
    select_source(item.moment == Moment::page_hung
                      ? file_address(fixture_page("hangs-before-ready.html"))
                      : std::string());
    start_on_sway({"/s"});
    switch (item.moment) {
      case Moment::shown:
        ASSERT_TRUE(wait_for_layout_pixel(640, 400, kBlack)) << log();
        break;
      case Moment::page_hung:
        ASSERT_TRUE(wait_until([&] {
          return !live_webkit_processes_in_session(velune->session()).empty();
        })) << log();
        // Well into its endless script.
        ASSERT_TRUE(still_running_after(milliseconds{1000})) << log();
        break;
      case Moment::starting:
        std::this_thread::sleep_for(item.after);
        break;
    }

    compositor.kill_compositor();
    const auto killed = steady_clock::now();
    const auto status = velune->wait_for_exit(kShortTimeout);
    ASSERT_TRUE(status.has_value()) << "still running: " << log();
    if (item.moment == Moment::starting && *status == exited_with(kNoDisplayStatus)) {
      // Gone before the program reached it: no display at all.
      EXPECT_EQ(own_lines(),
                "velune: no display to show a window on (DISPLAY is not set, and WAYLAND_DISPLAY "
                "names no running compositor)\n");
    } else {
      EXPECT_EQ(*status, exited_with(kDisplayLostStatus)) << log();
      EXPECT_LT(steady_clock::now() - killed, milliseconds{2000}) << "not promptly";
      EXPECT_EQ(own_lines(), "velune: the display " + compositor.name() + " went away; ending\n");
    }
    // Killed with the program, not lingering on their own.
    std::vector<ProcessEntry> left;
    EXPECT_TRUE(wait_until(
        [&] {
          left = live_processes_in_session(velune->session());
          return left.empty();
        },
        milliseconds{1500}))
        << "still running:\n"
        << describe(left);
    velune.reset();
  }
}

}  // namespace
}  // namespace velune::e2e
