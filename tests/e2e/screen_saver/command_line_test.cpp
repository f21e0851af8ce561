// The command line of the real program: which window each switch opens,
// and the start-ups that must fail cleanly with status 101 and a diagnostic
// (never a crash): an argument that is not UTF-8, no usable display; and a
// host's form without a usable window id, a usage error (status 2).
#include "screen_saver/support.h"

namespace velune::e2e {
namespace {

using SaverCommandLineTest = SaverTest;

// Compared with the whole window title, so a changed caption fails these cases even if the right
// window opens.
constexpr const char* kConfigurationTitle = "Velune Configuration";

TEST_F(SaverCommandLineTest, EachSwitchOpensItsWindow) {
  struct Case {
    std::vector<std::string> arguments;
    std::string title;
  };
  // A "/p" with no window id, or with one that is not a number, is expected to open the
  // configuration window, as is "/c:123" with its number attached.
  const Case cases[] = {
      {{"/S"}, kSaverTitle},
      {{"/p"}, kConfigurationTitle},
      {{"/p", "abc"}, kConfigurationTitle},
      {{"/c:123"}, kConfigurationTitle},
  };
  for (const Case& item : cases) {
    // Labels the failure trace with one or two arguments; a case with a third would need this
    // extended, since only the first two are joined.
    const std::string name = item.arguments.size() == 1
                                 ? item.arguments[0]
                                 : item.arguments[0] + " " + item.arguments[1];
    SCOPED_TRACE(name);
    start_velune(item.arguments);
    const pid_t pid = velune->pid();
    // Accepts either title from this process, so a switch that opens the wrong window fails at
    // once on the title comparison below instead of running into the wait's timeout.
    const auto window = x->wait_for_window([pid](const WindowInfo& info) {
      return info.pid == pid && (info.title == kSaverTitle || info.title == kConfigurationTitle);
    });
    ASSERT_TRUE(window) << log();
    EXPECT_EQ(window->title, item.title);
    if (item.title == kSaverTitle) {
      // Waits for the geometry instead of reading it once, because the window can be found before
      // it has reached its final place and size.
      EXPECT_TRUE(x->wait_for_info(window->id, [&](const WindowInfo& now) {
        return now.root_x == 0 && now.root_y == 0 && now.width == x->screen_width() &&
               now.height == x->screen_height();
      })) << "not over the whole screen";
    }
    x->request_close(window->id);
    EXPECT_EQ(velune->wait_for_exit(), exited_with(0)) << log();
    velune.reset();
  }
}

TEST_F(SaverCommandLineTest, StartUpsThatCannotWorkExitWith101AndADiagnostic) {
  struct Case {
    const char* name;
    std::string program;
    std::vector<std::string> arguments;
    std::string diagnostic;  // the one line on the error stream
  };
  const std::string no_display = "velune: no display to show a window on (DISPLAY is not set)\n";
  const std::string unknown_display =
      "velune: no display to show on (DISPLAY names no running X server)\n";
  // The cases run through env change only the child's environment: "-u DISPLAY" removes the
  // variable and "DISPLAY=:1999" replaces it. env then executes the program in its own process, so
  // the status and streams checked below are the program's. In the UTF-8 cases, 0xFF can occur in
  // no UTF-8 text, and 0xC3 opens a two-byte sequence that 0x28 cannot continue.
  const Case cases[] = {
      {"switch not UTF-8",
       VELUNE_PROGRAM,
       {"/s\xFF"},
       "velune: a command-line argument is not valid UTF-8\n"},
      {"ignored argument not UTF-8",
       VELUNE_PROGRAM,
       {"/s", "x", "\xC3\x28"},
       "velune: a command-line argument is not valid UTF-8\n"},
      {"no DISPLAY", "/usr/bin/env", {"-u", "DISPLAY", VELUNE_PROGRAM, "/s"}, no_display},
      {"no DISPLAY, configuration",
       "/usr/bin/env",
       {"-u", "DISPLAY", VELUNE_PROGRAM, "/c"},
       no_display},
      {"no DISPLAY, preview",
       "/usr/bin/env",
       {"-u", "DISPLAY", VELUNE_PROGRAM, "/p", "5"},
       no_display},
      {"no DISPLAY, sign-in",
       "/usr/bin/env",
       {"-u", "DISPLAY", VELUNE_PROGRAM, "--open", "about:blank"},
       no_display},
      {"no DISPLAY, host",
       "/usr/bin/env",
       {"-u", "DISPLAY", "XSCREENSAVER_WINDOW=0x10", VELUNE_PROGRAM, "-root"},
       no_display},
      {"no such display", "/usr/bin/env", {"DISPLAY=:1999", VELUNE_PROGRAM, "/s"}, unknown_display},
      {"no such display, configuration",
       "/usr/bin/env",
       {"DISPLAY=:1999", VELUNE_PROGRAM, "/c"},
       unknown_display},
  };
  for (const Case& item : cases) {
    SCOPED_TRACE(item.name);
    start(ProcessSpec{item.program, item.arguments, {}});
    EXPECT_TRUE(ends_without_a_window());
    // With a zero timeout this passes only if the process has already ended by the time the
    // previous check returns.
    EXPECT_EQ(velune->wait_for_exit(milliseconds{0}), exited_with(101)) << log();
    // Compares the whole stream, so an extra warning from a library fails the case too.
    EXPECT_EQ(velune->standard_error(), item.diagnostic);
    EXPECT_EQ(velune->standard_output(), "");
    velune.reset();
  }
}

// A screen-saver host's form without a usable window id never falls back
// to the configuration window, which would open under a lock screen.
TEST_F(SaverCommandLineTest, AHostsFormWithoutAWindowIdSaysWhyAndEndsWithStatus2) {
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    // Only the start of the expected message; the text after it may vary.
    const char* says;
  };
  // Each list is handed to env, which takes a leading NAME=value as an assignment and the next
  // word as the program to run. "0xWINDOW" has a hexadecimal prefix but no hexadecimal digit after
  // it.
  const Case cases[] = {
      {"-window-id without an id", {VELUNE_PROGRAM, "-window-id"}, "velune: -window-id needs"},
      {"--window-id not a number",
       {VELUNE_PROGRAM, "--root", "--window-id", "0xWINDOW"},
       "velune: --window-id is not a window id: \"0xWINDOW\""},
      {"-root with XSCREENSAVER_WINDOW no number",
       {"XSCREENSAVER_WINDOW=screen", VELUNE_PROGRAM, "-root"},
       "velune: XSCREENSAVER_WINDOW is not a window id: \"screen\""},
  };
  for (const Case& item : cases) {
    SCOPED_TRACE(item.name);
    start(ProcessSpec{"/usr/bin/env", item.arguments, {}});
    EXPECT_TRUE(ends_without_a_window());
    EXPECT_EQ(velune->wait_for_exit(milliseconds{0}), exited_with(2)) << log();
    // Searching backwards from position 0 can match only at the very start, so the result is 0 for
    // a stream that begins with the text and npos otherwise.
    EXPECT_EQ(velune->standard_error().rfind(item.says, 0), 0u) << log();
    velune.reset();
  }
}

}  // namespace
}  // namespace velune::e2e
