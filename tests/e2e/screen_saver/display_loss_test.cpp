// The display going away (a logout, a crashed server) ends every mode at
// once with status 3 and one line on the error stream, and nothing of the
// run is left; also while GDK is still opening the display, where the GL
// driver used to crash on the broken connection.
#include <chrono>
#include <csignal>
#include <string>
#include <thread>
#include <vector>

#include "screen_saver/nested_display.h"
#include "screen_saver/support.h"

namespace velune::e2e {
namespace {

using std::chrono::steady_clock;

constexpr int kDisplayLostStatus = 3;
constexpr int kNoDisplayStatus = 101;

struct ModeCase {
  const char* name;
  bool preview;  // "/p <a window of the display>"
  std::vector<std::string> arguments;
  bool hung_page = false;  // the selected page's script hangs before it is ready
};

const ModeCase kModes[] = {
    {"full screen", false, {"/s"}},
    {"preview", true, {"/p"}},
    {"configuration", false, {"/c"}},
    {"full screen, a hung page", false, {"/s"}, true},
};

class DisplayLossTest : public SaverTest {
 protected:
  // Starts the mode on a server of the test's own.
  void start_on(NestedDisplay& display, const ModeCase& mode) {
    if (mode.hung_page) {
      select_source(file_address(fixture_page("hangs-before-ready.html")));
    } else {
      select_source("");
    }
    std::vector<std::string> arguments = mode.arguments;
    if (mode.preview)
      arguments.push_back(std::to_string(display.lasting_window(kParentGreenPixel)));
    start(ProcessSpec{VELUNE_PROGRAM, arguments, {{"DISPLAY", display.name()}}});
  }

  // What the run wrote, but the warnings of a web process that was starting
  // as the server went (GTK's own, from WebKit's helper, not the program's),
  // and Xlib's own line on a broken connection, which only a helper can
  // print: the program's handler replaces Xlib's before it connects.
  std::string own_lines() const {
    return lines_except(velune->standard_error(), [](std::string_view line) {
      return line.starts_with("(WebKitWebProcess:") ||
             (line.starts_with("X connection to ") &&
              line.ends_with(" broken (explicit kill or server shutdown).\r\n"));
    });
  }
};

TEST_F(DisplayLossTest, TheServerEndingOnceTheWindowShowsEndsEveryModeWithStatus3) {
  for (const ModeCase& mode : kModes) {
    SCOPED_TRACE(mode.name);
    NestedDisplay display("/usr/bin/Xvfb", {"-screen", "0", "800x600x24", "-nolisten", "tcp"});
    ASSERT_TRUE(display.ready()) << display.log();
    start_on(display, mode);
    const pid_t pid = velune->pid();
    ASSERT_TRUE(display.x().wait_for_window([pid](const WindowInfo& info) {
      return info.pid == pid && info.viewable;
    })) << log();

    display.kill_server();
    const auto killed = steady_clock::now();
    EXPECT_EQ(velune->wait_for_exit(), exited_with(kDisplayLostStatus)) << log();
    EXPECT_LT(steady_clock::now() - killed, milliseconds{2000}) << "not promptly";
    EXPECT_EQ(own_lines(), "velune: the display " + display.name() + " went away; ending\n");
    expect_no_process_left();
    velune.reset();
  }
}

// The server ends at moments spread over the first half second, through
// GDK's opening of the display (its GL set-up) and the first pages. A
// server gone before the program reaches it is no display at all (101).
TEST_F(DisplayLossTest, TheServerEndingDuringTheStartEndsTheRunWithoutACrash) {
  for (const ModeCase& mode : kModes) {
    for (int delay = 0; delay <= 500; delay += 50) {
      SCOPED_TRACE(std::string(mode.name) + ", server killed after " + std::to_string(delay) +
                   " ms");
      NestedDisplay display("/usr/bin/Xvfb", {"-screen", "0", "800x600x24", "-nolisten", "tcp"});
      ASSERT_TRUE(display.ready()) << display.log();
      start_on(display, mode);
      std::this_thread::sleep_for(milliseconds{delay});
      display.kill_server();

      const auto status = velune->wait_for_exit();
      ASSERT_TRUE(status.has_value()) << "still running: " << log();
      const std::string lost = "velune: the display " + display.name() + " went away; ending\n";
      if (*status == exited_with(kNoDisplayStatus)) {
        EXPECT_EQ(own_lines(),
                  "velune: no display to show on (DISPLAY names no running X server)\n");
      } else {
        EXPECT_EQ(*status, exited_with(kDisplayLostStatus)) << log();
        EXPECT_EQ(own_lines(), lost);
      }
      expect_no_process_left();
      velune.reset();
    }
  }
}

}  // namespace
}  // namespace velune::e2e
