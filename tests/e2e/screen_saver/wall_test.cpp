// Wall screens: pages on a schedule (only the page due shows; when its
// window closes it leaves at that moment, and black shows with "otherwise":
// "blank"), pages per named screen on two heads, and a signed rotation list
// from a loopback server: the first list takes over as soon as it arrives,
// a changed list at the next page change without restarting the rotation,
// and with the server gone the last good list shows at once; --status
// meanwhile names the policy file in force and the screens' pages.
#include <chrono>
#include <ctime>
#include <thread>

#include "screen_saver/nested_display.h"
#include "screen_saver/rotation_support.h"
#include "settings/remote_state.h"
#include "support/managed_policy_folder.h"
#include "unit/remote_list/minisign_keys.h"

namespace velune::e2e {
namespace {

using testing_support::ManagedPolicyFolder;
using testing_support::MinisignKeys;

constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kBlue{0x30, 0x40, 0xC0};

std::string two_digits(int value) {
  return std::string(1, static_cast<char>('0' + value / 10)) + static_cast<char>('0' + value % 10);
}

// "HH:MM" of a moment in UTC.
std::string utc_minute(std::time_t moment) {
  std::tm parts{};
  gmtime_r(&moment, &parts);
  return two_digits(parts.tm_hour) + ":" + two_digits(parts.tm_min);
}

std::string plain_colour(const std::string& colour) {
  return "<!doctype html><html><head><style>html,body{margin:0;height:100%;background:" + colour +
         "}</style></head><body></body></html>";
}

class WallTest : public SaverRotationTest {
 protected:
  void write_rotation_text(const std::string& text) const {
    files.write("config/velune/rotation.json", text);
  }
  Rgb centre(const XSession& on, const Head& head) const {
    return capture(on, head.x + head.width / 2, head.y + head.height / 2, 1, 1).pixel(0, 0);
  }
};

// A page whose dates are over never shows; the page due shows until its
// window closes at the minute, and then black, not the default saver.
TEST_F(WallTest, OnlyThePageDueShowsAndBlackOnceItsWindowCloses) {
  std::time_t now = std::time(nullptr);
  // The window closes at the next minute, or at the one after when that is
  // too close to see the page first.
  std::time_t closes = now - now % 60 + 60;
  if (closes - now < 10) closes += 60;
  const std::string to = closes % 86400 == 0 ? "24:00" : utc_minute(closes);
  write_rotation_text(R"({
  "enabled": true, "order": "listed", "monitors": "same",
  "timezone": "UTC", "otherwise": "blank",
  "pages": [
    { "uri": ")" + colour_page("red", "#c03030") +
                      R"(", "seconds": 2, "dates": { "until": "2020-12-31" } },
    { "uri": ")" + colour_page("green", "#30a040") +
                      R"(", "seconds": 0,
      "when": [{ "days": ["mon", "tue", "wed", "thu", "fri", "sat", "sun"], "from": "00:00", "to": ")" +
                      to + R"(" }] }
  ]
})");
  start_velune({"/s"});
  ASSERT_TRUE(wait_for_pixel(640, 400, kGreen, kStartupTimeout)) << log();
  // Green until its window closes, then black; never red.
  bool red_seen = false;
  const auto seconds_left = std::chrono::seconds{closes - std::time(nullptr)};
  EXPECT_TRUE(wait_until(
      [&] {
        const Rgb now_shown = pixel(640, 400);
        red_seen = red_seen || is_near(now_shown, kRed, 8);
        return is_near(now_shown, kBlack, 2);
      },
      kStartupTimeout + seconds_left))
      << "still " << describe(pixel(640, 400)) << '\n'
      << log();
  EXPECT_FALSE(red_seen) << "the page whose dates are over showed";
  EXPECT_GE(std::time(nullptr), closes) << "the page left before its window closed";
  // Black for good: the default saver's wordmark never comes.
  std::this_thread::sleep_for(std::chrono::seconds{2});
  const Image black = capture_screen(*x);
  save_png(black, "wall-schedule-blank");
  EXPECT_LT(bright_box(black).width(), 1) << "something shows on the blank screen";
  EXPECT_EQ(own_lines(velune->standard_error()), "") << log();
}

// On two heads: a page for the second head's connector name there, one for
// a connector this machine lacks nowhere, and the first head, with no page
// of its own, shows what the rotation names otherwise.
TEST_F(WallTest, PagesGoToTheScreensTheyNameAndTheOthersShowOtherwise) {
  NestedDisplay nested(kTwoHeads);
  ASSERT_TRUE(nested.ready()) << nested.log();
  write_rotation_text(R"({
  "enabled": true, "order": "listed", "monitors": "same",
  "otherwise": ")" + colour_page("green", "#30a040") +
                      R"(",
  "pages": [
    { "uri": ")" + colour_page("blue", "#3040c0") +
                      R"(", "seconds": 0, "screens": ["HDMI-9"] },
    { "uri": ")" + colour_page("red", "#c03030") +
                      R"(", "seconds": 0, "screens": ["XINERAMA-1"] }
  ]
})");
  start(ProcessSpec{VELUNE_PROGRAM, {"/s"}, {{"DISPLAY", nested.name()}}});
  const XSession& two = nested.x();
  EXPECT_TRUE(wait_until([&] {
    return is_near(centre(two, kTwoHeads[0]), kGreen, 2) &&
           is_near(centre(two, kTwoHeads[1]), kRed, 2);
  })) << describe(centre(two, kTwoHeads[0]))
      << " and " << describe(centre(two, kTwoHeads[1])) << '\n'
      << log();
  save_png(capture(two, 0, 0, 3200, 1080), "wall-screens-two-heads");
  velune->send_signal(SIGTERM);
  EXPECT_EQ(velune->wait_for_exit(), exited_with(0)) << log();
}

class WallRemoteTest : public WallTest {
 protected:
  void SetUp() override {
    WallTest::SetUp();
    if (!ManagedPolicyFolder::available()) GTEST_SKIP() << "the policy folder needs root";
    policies = std::make_unique<ManagedPolicyFolder>();
  }

  // Serves the list and its signature (the timestamp after the last one,
  // as a server's signing script would make it).
  void publish(LoopbackServer& on, const std::string& list) {
    on.serve("/wall.json", "application/json", list);
    on.serve("/wall.json.minisig", "text/plain",
             keys.sign(list, "site", "timestamp:" + std::to_string(++timestamp)));
  }

  Process& run_saver() {
    return start(ProcessSpec{
        VELUNE_PROGRAM,
        {"/s"},
        {{"XDG_STATE_HOME", state.path().string()}, {"XDG_RUNTIME_DIR", runtime.path().string()}}});
  }

  // The next run checks at once, as it would once `minutes` have passed.
  void make_check_due() const {
    const std::filesystem::path folder = state.path() / "velune" / "remote";
    RemoteListState kept = load_remote_state(folder);
    kept.next_check = 0;
    ASSERT_TRUE(save_remote_state(folder, kept));
  }

  void end_run() {
    std::this_thread::sleep_for(milliseconds{700});  // past the arming delay
    perform(*x, Step{Input::key});
    EXPECT_EQ(velune->wait_for_exit(kShortTimeout), exited_with(0)) << log();
  }

  std::string status() const { return velune_status(runtime.path(), state.path()); }

  std::unique_ptr<ManagedPolicyFolder> policies;
  MinisignKeys keys{"site"};
  int timestamp = 1800000000;
  TempDir state{"velune-state"};
  TempDir runtime{"velune-runtime"};
};

TEST_F(WallRemoteTest, TheListTakesOverAtTheNextChangeAndOutlivesItsServer) {
  // The pages are on a server of their own, which stays.
  LoopbackServer pages;
  pages.serve("/red.html", "text/html", plain_colour("#c03030"));
  pages.serve("/green.html", "text/html", plain_colour("#30a040"));
  pages.serve("/blue.html", "text/html", plain_colour("#3040c0"));
  auto lists = std::make_unique<LoopbackServer>();
  const std::string list_address = lists->address("/wall.json");
  policies->write("50-wall.json", R"({"remote_rotation": {"url": ")" + list_address +
                                      R"(", "minutes": 1, "public_key": ")" +
                                      keys.public_key("site") + R"("}})");
  policies->write("60-open.json", "{}", std::filesystem::perms(0666));
  const auto page = [&](const char* name, int seconds) {
    return R"({"uri": ")" + pages.address(std::string("/") + name + ".html") + R"(", "seconds": )" +
           std::to_string(seconds) + "}";
  };
  const std::vector<NamedColour> colours{{"red", kRed}, {"green", kGreen}, {"blue", kBlue}};

  // With no list accepted yet, the default saver; the first list takes
  // over as soon as it arrives.
  publish(*lists,
          R"({"enabled": true, "pages": [)" + page("red", 4) + ", " + page("blue", 4) + "]}");
  run_saver();
  ASSERT_TRUE(wait_for_pixel(640, 400, kRed, kStartupTimeout)) << log();
  end_run();

  // Kept, the list shows at once; the changed one, fetched meanwhile, takes
  // over when the red page's time is up, and blue, which left the list,
  // never shows.
  make_check_due();
  publish(*lists, R"({"enabled": true, "pages": [)" + page("green", 0) + "]}");
  lists->forget_requests();
  // The answer waits until the kept list's first page is on screen (a
  // list that comes before anything shows takes over at once).
  lists->hold("/wall.json");
  run_saver();
  ASSERT_TRUE(wait_for_pixel(640, 400, kRed, kStartupTimeout)) << log();
  const auto red_since = std::chrono::steady_clock::now();
  ASSERT_TRUE(lists->wait_for_request("/wall.json")) << log();
  lists->release("/wall.json");
  const auto looks = sample_looks(colours, "wall-list-changed", [](const auto& seen) {
    return any_bad(seen) || (!seen.empty() && seen.back() == "green");
  });
  EXPECT_EQ(describe_looks(looks), "red red/green green") << log();
  EXPECT_GE(std::chrono::steady_clock::now() - red_since, std::chrono::seconds{3})
      << "the red page was cut short";
  // An admin sees the policy file in force, the one refused, the list, and
  // what the screen shows.
  std::string seen;
  EXPECT_TRUE(wait_until([&] {
    seen = status();
    return seen.find(R"("page": ")" + pages.address("/green.html")) != std::string::npos;
  })) << seen;
  EXPECT_NE(seen.find("\"in_force\": [\n      \"" + (policies->path() / "50-wall.json").string()),
            std::string::npos)
      << seen;
  EXPECT_NE(seen.find("\"file\": \"" + (policies->path() / "60-open.json").string()),
            std::string::npos)
      << seen;
  EXPECT_NE(seen.find("\"url\": \"" + list_address), std::string::npos) << seen;
  EXPECT_NE(seen.find("\"last_change\": \"20"), std::string::npos) << seen;
  end_run();

  // The server gone: a fresh start shows the last good list at once, and
  // says why the check failed.
  make_check_due();
  lists.reset();
  run_saver();
  EXPECT_TRUE(wait_for_pixel(640, 400, kGreen, kStartupTimeout)) << log();
  EXPECT_TRUE(wait_until([&] {
    return own_lines(velune->standard_error()).find(list_address) != std::string::npos;
  })) << log();
  save_png(capture_screen(*x), "wall-list-server-gone");
  end_run();
}

}  // namespace
}  // namespace velune::e2e
