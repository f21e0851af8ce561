// Several pages in rotation on screen: the next page fades in over the
// current one once ready, and no frame of a change shows anything but the
// two pages or a blend of them (no white, black or error page); a page that
// fails is skipped; input during a fade ends the run; a single page with a
// time comes back fresh; zoom scales a page; on two heads "each" gives each
// head its own page and "same" the same one; a preview shows it too.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "screen_saver/nested_display.h"
#include "screen_saver/rotation_support.h"

namespace velune::e2e {
namespace {

constexpr Rgb kViewportWide = kStatusPageBlue;
constexpr Rgb kViewportNarrow = kOlive;
const std::vector<NamedColour> kRedAndGreen{{"A", kRed}, {"B", kGreen}};

// Enough looks for a change there and back, or a bad one.
bool there_and_back(const std::vector<std::string>& looks) {
  return looks.size() >= 5 || any_bad(looks);
}

TEST_F(SaverRotationTest, PagesChangeThroughABlendOfTheTwoAndNothingElse) {
  write_rotation({{colour_page("a", "#c03030"), 2}, {colour_page("b", "#30a040"), 2}});
  start_velune({"/s"});
  ASSERT_TRUE(wait_for_pixel(640, 400, kRed, kStartupTimeout)) << log();

  const auto looks = sample_looks(kRedAndGreen, "rotation-change", there_and_back);
  EXPECT_EQ(describe_looks(looks), "A A/B B A/B A") << log();
  save_png(capture_screen(*x), "rotation-back-to-a");
  EXPECT_EQ(velune->standard_error(), "");
  // Each page that left took its web process along: the one shown and the
  // next one, loaded ahead, are all that run.
  std::vector<ProcessEntry> pages;
  EXPECT_TRUE(wait_until(
      [&] {
        pages.clear();
        for (const ProcessEntry& entry : live_webkit_processes_in_session(velune->session())) {
          if (entry.name.starts_with("WebKitWebProces")) pages.push_back(entry);
        }
        return pages.size() <= 2;
      },
      kShortTimeout))
      << describe(pages);
}

TEST_F(SaverRotationTest, AnEntryThatFailsIsSkippedAndTheCurrentPageStays) {
  struct Case {
    const char* name;
    std::string failing;
    const char* line;
  };
  const Case cases[] = {
      {"a missing file", file_address(files.path() / "missing.html"),
       "velune: a page of the rotation could not be loaded; it is skipped"},
      {"a server that refuses", "http://127.0.0.1:" + std::to_string(closed_port()) + "/",
       "velune: a page of the rotation could not be loaded; it is skipped"},
  };
  for (const Case& item : cases) {
    SCOPED_TRACE(item.name);
    write_rotation({{colour_page("a", "#c03030"), 2}, {item.failing, 2}});
    start_velune({"/s"});
    ASSERT_TRUE(wait_for_pixel(640, 400, kRed, kStartupTimeout)) << log();
    // Twice skipped, and meanwhile only A, fresh or not.
    const auto looks = sample_looks(kRedAndGreen, "rotation-skipped", [&](const auto&) {
      const std::string text = log();
      const auto first = text.find(item.line);
      return first != std::string::npos && text.find(item.line, first + 1) != std::string::npos;
    });
    EXPECT_EQ(describe_looks(looks), "A") << log();
    EXPECT_TRUE(still_running_after(milliseconds{500})) << log();
    velune->send_signal(SIGTERM);
    EXPECT_EQ(velune->wait_for_exit(), exited_with(0)) << log();
    expect_no_process_left();
  }
}

// As when the network goes down under a dashboard: the page on screen
// stays, and the others are tried again once a turn (here every 2 s), not
// as fast as they fail.
TEST_F(SaverRotationTest, PagesThatKeepFailingAreTriedOnceATurnWhileTheShownPageStays) {
  const std::filesystem::path a = files.path() / "pages" / "a.html";
  const std::filesystem::path b = files.path() / "pages" / "b.html";
  write_rotation({{colour_page("a", "#c03030"), 2}, {colour_page("b", "#30a040"), 2}});
  start_velune({"/s"});
  ASSERT_TRUE(wait_for_pixel(640, 400, kRed, kStartupTimeout)) << log();
  ASSERT_TRUE(wait_for_pixel(640, 400, kGreen, kStartupTimeout)) << log();
  std::filesystem::remove(a);
  std::filesystem::remove(b);
  const std::string skipped = "velune: a page of the rotation could not be loaded; it is skipped";
  const auto lines = [&] {
    const std::string text = velune->standard_error();
    std::size_t count = 0;
    for (auto at = text.find(skipped); at != std::string::npos; at = text.find(skipped, at + 1)) {
      ++count;
    }
    return count;
  };
  ASSERT_TRUE(wait_until([&] { return lines() >= 2; })) << log();
  const std::size_t first_round = lines();
  // Three turns later: three more rounds of two pages, give or take one.
  const auto looks = sample_looks(
      {{"B", kGreen}}, "rotation-kept-failing", [](const auto&) { return false; },
      milliseconds{6000});
  EXPECT_EQ(describe_looks(looks), "B") << log();
  EXPECT_LE(lines() - first_round, 8U) << log();
  EXPECT_GE(lines() - first_round, 4U) << log();
}

TEST_F(SaverRotationTest, WhenEveryEntryFailsTheDefaultSaverShows) {
  write_rotation({{file_address(files.path() / "missing-1.html"), 2},
                  {file_address(files.path() / "missing-2.html"), 5}});
  start_velune({"/s"});
  Image shown;
  EXPECT_TRUE(wait_until([&] {
    shown = capture_screen(*x);
    return shows_the_wordmark(shown);
  })) << log();
  EXPECT_TRUE(wait_until([&] {
    return velune->standard_error().find(
               "velune: no page of the rotation could be shown; the "
               "default screen saver takes their place") != std::string::npos;
  })) << log();
}

// As for a single page, and not 10 s for each page in turn: the default
// saver covers the screen 10 s after the start, and the rotation goes on
// behind it with the pages it has not tried; the first that answers takes
// over from it.
TEST_F(SaverRotationTest, WhenEveryPageHangsTheDefaultSaverCoversTheScreenAfterTenSeconds) {
  std::vector<RotationEntry> pages;
  for (const char* name : {"/hang-1.html", "/hang-2.html", "/hang-3.html"}) {
    server.serve(name, "text/html",
                 "<!doctype html><title>late</title><style>html, body { margin: 0; height: "
                 "100%; background: #30a040; }</style>");
    server.hold(name);
    pages.push_back({server.address(name), 5});
  }
  write_rotation(pages);
  const auto desktop = desktop_stand_in(*x);
  const auto started = std::chrono::steady_clock::now();
  start_velune({"/s"});
  Image shown;
  ASSERT_TRUE(wait_until(
      [&] {
        shown = capture_screen(*x);
        return shows_the_wordmark(shown);
      },
      kStartupTimeout, milliseconds{50}))
      << log();
  const auto covered_after = std::chrono::steady_clock::now() - started;
  save_png(shown, "rotation-all-hang-default-saver");
  EXPECT_GE(covered_after, std::chrono::seconds{10}) << "the first page gets 10 s to be ready";
  EXPECT_LT(covered_after, std::chrono::seconds{15}) << "not covered soon after 10 s";

  // The second page answers now: it takes over from the default saver.
  ASSERT_TRUE(server.wait_for_request("/hang-2.html")) << log();
  server.release("/hang-2.html");
  const auto looks = sample_looks({{"B", kGreen}}, "rotation-all-hang", [](const auto& seen) {
    return seen.back() == "B" || any_bad(seen);
  });
  EXPECT_EQ(describe_looks(looks), "D D/B B") << log();
  EXPECT_EQ(own_lines(velune->standard_error()),
            "velune: no page of the rotation was ready within 10 s; the default screen saver "
            "shows until one is\n"
            "velune: a page of the rotation was not ready within 10 s; it is skipped\n")
      << log();
  server.release("/hang-1.html");
  server.release("/hang-3.html");
}

// A built-in page is a whole page in its address: listed a quarter of a
// million times (a file just under the 16 MiB the program reads), it is
// still kept once. A run of one page holds about 160 MiB, this one about
// 35 MiB more; a copy a page took it past 3 GiB.
TEST_F(SaverRotationTest, ABuiltInPageListedAQuarterOfAMillionTimesIsKeptOnce) {
  const std::string entry = R"(    { "uri": "screensavers/default/index.html", "seconds": 0 })";
  std::string text = "{\n  \"enabled\": true,\n  \"order\": \"shuffled\",\n  \"pages\": [\n";
  while (text.size() < 15'900'000) text += entry + ",\n";
  text += entry + "\n  ]\n}\n";
  files.write("config/velune/rotation.json", text);
  start_velune({"/s"});
  Image shown;
  ASSERT_TRUE(wait_until([&] {
    shown = capture_screen(*x);
    return shows_the_wordmark(shown);
  })) << log();
  EXPECT_LT(proc_field_bytes("/proc/" + std::to_string(velune->pid()) + "/status", "VmHWM"),
            std::uint64_t{400} * 1024 * 1024)
      << log();
  EXPECT_EQ(velune->standard_error(), "");
  velune->send_signal(SIGTERM);
  EXPECT_EQ(velune->wait_for_exit(), exited_with(0)) << log();
}

TEST_F(SaverRotationTest, AKeyDuringAFadeEndsTheRunWithNothingLeft) {
  write_rotation({{colour_page("a", "#c03030"), 2}, {colour_page("b", "#30a040"), 2}});
  start_velune({"/s"});
  ASSERT_TRUE(wait_for_pixel(640, 400, kRed, kStartupTimeout)) << log();
  const auto looks = sample_looks(kRedAndGreen, "rotation-key", [](const auto& seen) {
    return seen.back() == "A/B" || any_bad(seen);
  });
  ASSERT_EQ(looks.back(), "A/B") << describe_looks(looks) << '\n' << log();
  x->key_tap("a");
  EXPECT_EQ(velune->wait_for_exit(kShortTimeout), exited_with(0)) << log();
  expect_no_process_left();
}

// A page that comes back fresh at each turn, from the test's server.
void serve_board(LoopbackServer& server) {
  server.serve("/board.html", [](const HttpRequest&) {
    return HttpReply{"text/html",
                     "<!doctype html><html><head><title>board</title><style>html, body "
                     "{ margin: 0; height: 100%; background: #30a040; }</style></head>"
                     "<body></body></html>",
                     {"Cache-Control: no-store"}};
  });
}

std::size_t board_loads(const LoopbackServer& server) {
  const auto requests = server.requests();
  return static_cast<std::size_t>(std::count(requests.begin(), requests.end(), "/board.html"));
}

TEST_F(SaverRotationTest, ASinglePageWithATimeComesBackFresh) {
  serve_board(server);
  write_rotation({{server.address("/board.html"), 2}});
  start_velune({"/s"});
  ASSERT_TRUE(wait_for_pixel(640, 400, kGreen, kStartupTimeout)) << log();
  const auto loads = [&] { return board_loads(server); };
  // Two refreshes after the first load, with nothing but the page on screen.
  const auto looks =
      sample_looks({{"A", kGreen}}, "rotation-refresh", [&](const auto&) { return loads() >= 3; });
  EXPECT_GE(loads(), 3U) << log();
  EXPECT_EQ(describe_looks(looks), "A") << log();
}

TEST_F(SaverRotationTest, AScreenNobodySeesLoadsNothingUntilItIsSeenAgain) {
  serve_board(server);
  write_rotation({{server.address("/board.html"), 2}});
  start_velune({"/s"});
  ASSERT_TRUE(wait_for_pixel(640, 400, kGreen, kStartupTimeout)) << log();
  ASSERT_TRUE(wait_until([&] { return board_loads(server) >= 2; })) << log();
  {
    PlainWindow cover(*x, 0, 0, x->screen_width(), x->screen_height(), kOlivePixel, "cover");
    ASSERT_TRUE(wait_for_pixel(640, 400, kOlive));
    // A load already under way when it was covered may still come.
    std::this_thread::sleep_for(milliseconds{1500});
    const std::size_t covered_at = board_loads(server);
    std::this_thread::sleep_for(milliseconds{7000});  // over two turns
    EXPECT_EQ(board_loads(server), covered_at) << "a page loaded for a covered screen";
  }
  const std::size_t uncovered_at = board_loads(server);
  EXPECT_TRUE(wait_until([&] { return board_loads(server) > uncovered_at; }))
      << "the rotation did not go on once seen again\n"
      << log();
  EXPECT_TRUE(wait_for_pixel(640, 400, kGreen));
}

TEST_F(SaverRotationTest, ZoomScalesThePageAsABrowserDoes) {
  struct Case {
    int zoom;
    Rgb shown;  // the page laid out for a viewport of 1280 / zoom CSS pixels
  };
  for (const Case item : {Case{100, kViewportWide}, Case{200, kViewportNarrow}}) {
    SCOPED_TRACE(item.zoom);
    write_rotation({{file_address(fixture_page("viewport-width.html")), 0, item.zoom}});
    start_velune({"/s"});
    EXPECT_TRUE(wait_for_pixel(640, 400, item.shown, kStartupTimeout))
        << describe(pixel(640, 400)) << '\n'
        << log();
    velune->send_signal(SIGTERM);
    EXPECT_EQ(velune->wait_for_exit(), exited_with(0)) << log();
  }
}

TEST_F(SaverRotationTest, OnTwoHeadsEachShowsItsOwnPageOrBothTheSame) {
  NestedDisplay nested(kTwoHeads);
  ASSERT_TRUE(nested.ready()) << nested.log();
  const XSession& two = nested.x();
  struct Case {
    const char* monitors;
    Rgb first;
    Rgb second;
  };
  const std::string a = colour_page("a", "#c03030");
  const std::string b = colour_page("b", "#30a040");
  for (const Case item : {Case{"each", kRed, kGreen}, Case{"same", kRed, kRed}}) {
    SCOPED_TRACE(item.monitors);
    write_rotation({{a, 0}, {b, 0}}, item.monitors);
    start(ProcessSpec{VELUNE_PROGRAM, {"/s"}, {{"DISPLAY", nested.name()}}});
    const auto centre = [&](const Head& head) {
      return capture(two, head.x + head.width / 2, head.y + head.height / 2, 1, 1).pixel(0, 0);
    };
    EXPECT_TRUE(wait_until([&] {
      return is_near(centre(kTwoHeads[0]), item.first, 2) &&
             is_near(centre(kTwoHeads[1]), item.second, 2);
    })) << describe(centre(kTwoHeads[0]))
        << " and " << describe(centre(kTwoHeads[1])) << '\n'
        << log();
    save_png(capture(two, 0, 0, 3200, 1080), std::string("rotation-two-heads-") + item.monitors);
    velune->send_signal(SIGTERM);
    EXPECT_EQ(velune->wait_for_exit(), exited_with(0)) << log();
  }
}

TEST_F(SaverRotationTest, APreviewShowsTheRotationInsideItsHost) {
  const Box host{300, 200, 152, 112};
  PlainWindow parent(*x, host.x, host.y, host.width, host.height, kParentGreenPixel,
                     "preview parent");
  write_rotation({{colour_page("a", "#c03030"), 2}, {colour_page("b", "#30a040"), 2}});
  start_velune({"/p", "0"});
  EXPECT_TRUE(ends_without_a_window(true));
  EXPECT_EQ(velune->wait_for_exit(milliseconds{0}), exited_with(101)) << log();
  EXPECT_TRUE(velune->standard_error().starts_with("velune: cannot draw into window 0")) << log();

  start_velune({"/p", std::to_string(parent.id())});
  ASSERT_TRUE(wait_for_pixel(host.x + 76, host.y + 56, kRed, kStartupTimeout)) << log();
  const auto looks =
      sample_looks(kRedAndGreen, "rotation-preview", there_and_back, kStartupTimeout, host);
  EXPECT_EQ(describe_looks(looks), "A A/B B A/B A") << log();
  parent.destroy();
  EXPECT_EQ(velune->wait_for_exit(kShortTimeout), exited_with(0)) << log();
  expect_no_webkit_left();
}

// The host may destroy its window at any moment, in the middle of a fade
// too: the preview ends with status 0, quietly, leaving nothing behind.
TEST_F(SaverRotationTest, APreviewWhoseHostGoesMidFadeEndsQuietly) {
  const Box host{300, 200, 152, 112};
  PlainWindow parent(*x, host.x, host.y, host.width, host.height, kParentGreenPixel,
                     "preview parent");
  write_rotation({{colour_page("a", "#c03030"), 2}, {colour_page("b", "#30a040"), 2}});
  start_velune({"/p", std::to_string(parent.id())});
  ASSERT_TRUE(wait_for_pixel(host.x + 76, host.y + 56, kRed, kStartupTimeout)) << log();
  const auto looks = sample_looks(
      kRedAndGreen, "rotation-preview-host-gone",
      [](const auto& seen) { return seen.back() == "A/B" || any_bad(seen); }, kStartupTimeout,
      host);
  ASSERT_EQ(looks.back(), "A/B") << describe_looks(looks) << '\n' << log();
  parent.destroy();
  EXPECT_EQ(velune->wait_for_exit(kShortTimeout), exited_with(0)) << log();
  EXPECT_EQ(velune->standard_error(), "");
  expect_no_webkit_left();
}

}  // namespace
}  // namespace velune::e2e
