// velune --status while a run is live and after: the run's screens with
// their pages and since when, the remote list's kept state, and no display
// needed for it.
#include <chrono>
#include <fstream>
#include <thread>

#include "screen_saver/support.h"

namespace velune::e2e {
namespace {

// Each status question starts a second, short-lived program, which knows the run under test only
// through the runtime folder both are given. The state folder goes to the question alone. A test
// polls until the run's page appears in an answer, then checks that one answer.
class StatusTest : public SaverTest {
 protected:
  // velune --status with the test's folders and no display at all.
  std::string status() {
    Process asked(ProcessSpec{VELUNE_PROGRAM,
                              {"--status"},
                              {{"XDG_RUNTIME_DIR", runtime.path().string()},
                               {"XDG_STATE_HOME", state.path().string()},
                               {"DISPLAY", ""},
                               {"WAYLAND_DISPLAY", ""}}});
    // EXPECT, as ASSERT cannot be used in a function that returns a value. One bad exit while
    // polling fails the test, even if a later answer is right.
    EXPECT_EQ(asked.wait_for_exit(kShortTimeout), exited_with(0)) << asked.standard_error();
    return asked.standard_output();
  }

  TempDir runtime{"velune-runtime"};
  TempDir state{"velune-state"};
};

TEST_F(StatusTest, ShowsTheLiveRunsScreensAndTheKeptList) {
  // The raw string keeps its backslashes, so the etag's value includes its own quotes: "v2", not
  // v2.
  state.write("velune/remote/state.json", R"({
  "url": "https://signage.example/wall-7.json",
  "list": "{\"enabled\":true,\"pages\":[]}",
  "etag": "\"v2\"",
  "checked_url": "https://signage.example/wall-7.json",
  "last_check": 1798887600,
  "last_error": "HTTP status 503",
  "last_error_time": 1798887600,
  "failures": 1
})");
  EXPECT_NE(status().find("\"runs\": []"), std::string::npos) << "no run yet";
  Process& run =
      start(ProcessSpec{VELUNE_PROGRAM, {"/s"}, {{"XDG_RUNTIME_DIR", runtime.path().string()}}});
  ASSERT_TRUE(wait_for_saver_window()) << run.standard_error();
  std::string seen;
  // The window may show before its page is reported, so this asks again; `seen` keeps the last
  // answer for the checks below.
  ASSERT_TRUE(wait_until([&] {
    seen = status();
    return seen.find("\"page\": \"screensavers/default/index.html\"") != std::string::npos;
  })) << seen;
  EXPECT_NE(seen.find("\"pid\": " + std::to_string(run.pid())), std::string::npos) << seen;
  EXPECT_NE(seen.find("\"mode\": \"show\""), std::string::npos) << seen;
  // The line break and ten spaces tie both keys to neighbouring lines of one entry.
  EXPECT_NE(seen.find("\"screen\": \"screen\",\n          \"primary\": true"), std::string::npos)
      << seen;
  EXPECT_NE(seen.find("\"since\": \"20"), std::string::npos) << seen;
  EXPECT_NE(seen.find("\"url\": \"https://signage.example/wall-7.json\""), std::string::npos)
      << seen;
  EXPECT_NE(seen.find("\"etag\": \"\\\"v2\\\"\""), std::string::npos) << seen;
  // 1798887600 seconds is 20820 days and 11 hours after 1970 began, in UTC.
  EXPECT_NE(seen.find("\"last_check\": \"2027-01-02T11:00:00Z\""), std::string::npos) << seen;
  EXPECT_NE(seen.find("\"last_error\": \"HTTP status 503\""), std::string::npos) << seen;

  // Lets the arming delay pass, so that the key ends the run.
  std::this_thread::sleep_for(std::chrono::milliseconds{700});
  perform(*x, Step{Input::key});
  ASSERT_EQ(run.wait_for_exit(kShortTimeout), exited_with(0));
  seen = status();
  EXPECT_NE(seen.find("\"runs\": []"), std::string::npos) << seen;
}

}  // namespace
}  // namespace velune::e2e
