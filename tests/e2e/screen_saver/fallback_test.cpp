// A page that fails gives way to the built-in default saver, which then
// shows, with one line on the error stream; input ends the run as always.
// A page that is never ready (a server that accepts and never answers, a
// script that hangs first) is replaced once it has not been ready for 10
// seconds; a page that cannot be loaded or whose web process is killed, at
// once.
#include <csignal>

#include "screen_saver/support.h"

namespace velune::e2e {
namespace {

using std::chrono::seconds;
using std::chrono::steady_clock;

class SaverFallbackTest : public SaverTest {
 protected:
  // Waits for the wordmark on black over the whole screen.
  bool wait_for_default_saver(const std::string& name) {
    Image screen;
    const bool shown = wait_until(
        [&] {
          screen = capture_screen(*x);
          return shows_the_wordmark(screen);
        },
        kStartupTimeout, milliseconds{100});
    save_png(screen, name);
    return shown;
  }

  // The run goes on until a key ends it, with nothing left behind.
  void expect_a_key_ends_it() {
    ASSERT_TRUE(still_running_after(milliseconds{1000})) << log();
    x->key_tap("a");
    EXPECT_EQ(velune->wait_for_exit(kShortTimeout), exited_with(0)) << log();
    expect_no_process_left();
  }
};

TEST_F(SaverFallbackTest, APageThatIsNeverReadyGivesWayToTheDefaultSaverAfterTenSeconds) {
  struct Case {
    const char* name;
    bool from_server;  // else a local page
  };
  // A server that accepts and never answers; a page whose script hangs
  // before it is shown, which also keeps its web process from loading
  // anything else.
  for (const Case item : {Case{"never-answered", true}, Case{"hung-before-ready", false}}) {
    SCOPED_TRACE(item.name);
    if (item.from_server) {
      server.hold("/never.html");
      select_source(server.address("/never.html"));
    } else {
      select_source(file_address(fixture_page("hangs-before-ready.html")));
    }
    const auto started = steady_clock::now();
    start_velune({"/s"});

    ASSERT_TRUE(wait_for_default_saver(std::string("fallback-") + item.name)) << log();
    const auto waited = steady_clock::now() - started;
    EXPECT_GE(waited, seconds{10}) << "a page gets 10 s to be ready";
    EXPECT_LT(waited, seconds{25}) << "the default saver should show soon after 10 s";
    EXPECT_EQ(velune->standard_error(),
              "velune: the page was not ready within 10 s; the default screen saver takes its "
              "place\n");
    expect_a_key_ends_it();
    velune.reset();
  }
}

// Instead of the engine's error page, or a run that ends with 101.
TEST_F(SaverFallbackTest, APageThatCannotBeLoadedGivesWayToTheDefaultSaverAtOnce) {
  const std::string missing = (files.path() / "no such page.html").string();
  const std::string not_loaded =
      "velune: the page could not be loaded; the default screen saver takes its place\n";
  struct Case {
    const char* name;
    std::string selected;
    std::string line;
  };
  const Case cases[] = {
      {"missing-file", missing, not_loaded},
      {"missing-file-address", file_address(missing), not_loaded},
      {"connection-refused", "http://127.0.0.1:" + std::to_string(closed_port()) + "/", not_loaded},
      {"nul-in-the-selection", std::string("https://example.invalid/\0page", 29),
       "velune: the selected address holds U+0000 and cannot be loaded; showing the default "
       "screen saver\n"},
  };
  for (const Case& item : cases) {
    SCOPED_TRACE(item.name);
    select_source(item.selected);
    const auto started = steady_clock::now();
    start_velune({"/s"});
    ASSERT_TRUE(wait_for_default_saver(std::string("fallback-") + item.name)) << log();
    EXPECT_LT(steady_clock::now() - started, seconds{10}) << "not at once";
    EXPECT_EQ(velune->standard_error(), item.line);
    expect_a_key_ends_it();
    velune.reset();
  }
}

TEST_F(SaverFallbackTest, AKilledWebProcessGivesWayToTheDefaultSaver) {
  select_source(file_address(status_page()));
  start_velune({"/s"});
  ASSERT_TRUE(wait_for_saver_window()) << log();
  ASSERT_TRUE(wait_for_pixel(x->screen_width() / 2, x->screen_height() / 2, kStatusPageBlue,
                             kStartupTimeout))
      << log();

  int killed = 0;
  for (const ProcessEntry& entry : live_webkit_processes_in_session(velune->session())) {
    if (entry.name.starts_with("WebKitWebProces") && ::kill(entry.pid, SIGKILL) == 0) ++killed;
  }
  ASSERT_GT(killed, 0) << describe(live_webkit_processes_in_session(velune->session()));

  ASSERT_TRUE(wait_for_default_saver("fallback-web-process-killed")) << log();
  EXPECT_EQ(velune->standard_error(),
            "velune: the page's web process ended; the default screen saver takes its place\n");
  expect_a_key_ends_it();
}

}  // namespace
}  // namespace velune::e2e
