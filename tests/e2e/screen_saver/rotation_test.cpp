// Several pages in rotation on screen: the next page fades in over the
// current one once ready, and no frame of a change shows anything but the
// two pages or a blend of them (no white, black or error page); a page that
// fails is skipped; input during a fade ends the run; a single page with a
// time comes back fresh; zoom scales a page; on two heads "each" gives each
// head its own page and "same" the same one; a preview shows it too.
#include <algorithm>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "harness/page_blend.h"
#include "screen_saver/nested_display.h"
#include "screen_saver/support.h"

namespace velune::e2e {
namespace {

constexpr Rgb kRed{0xC0, 0x30, 0x30};
constexpr Rgb kGreen{0x30, 0xA0, 0x40};
constexpr Rgb kViewportWide = kStatusPageBlue;
constexpr Rgb kViewportNarrow = kOlive;

// A port of this machine where nobody listens (any more).
int closed_port() {
  const LoopbackServer gone;
  return gone.port();
}

struct RotationEntry {
  std::string uri;
  int seconds = 0;
  int zoom = 100;
};

class SaverRotationTest : public SaverTest {
 protected:
  // Writes <XDG_CONFIG_HOME>/velune/rotation.json as a user would.
  void write_rotation(const std::vector<RotationEntry>& pages,
                      const std::string& monitors = "same") const {
    std::string text = "{\n  \"enabled\": true,\n  \"order\": \"listed\",\n  \"monitors\": \"" +
                       monitors + "\",\n  \"pages\": [\n";
    for (std::size_t index = 0; index < pages.size(); ++index) {
      const RotationEntry& page = pages[index];
      text += "    { \"uri\": \"" + page.uri + "\", \"seconds\": " + std::to_string(page.seconds);
      if (page.zoom != 100) text += ", \"zoom\": " + std::to_string(page.zoom);
      text += index + 1 < pages.size() ? " },\n" : " }\n";
    }
    text += "  ]\n}\n";
    files.write("config/velune/rotation.json", text);
  }

  std::string colour_page(const std::string& name, const std::string& colour) {
    return file_address(fixture_page("plain-colour.html", {{"COLOUR", colour}}, name + ".html"));
  }

  // Two rows across the whole screen, top and middle; or all of the area.
  Image frame(const std::optional<Box>& area) const {
    if (area) return capture(*x, area->x, area->y, area->width, area->height);
    const int width = x->screen_width();
    Image rows = capture(*x, 0, 2, width, 1);
    const Image middle = capture(*x, 0, x->screen_height() / 2, width, 1);
    rows.rgb.insert(rows.rgb.end(), middle.rgb.begin(), middle.rgb.end());
    rows.height = 2;
    return rows;
  }

  // Samples frames until `enough` holds for the looks so far (see
  // page_blend.h).
  std::vector<Look> sample_looks(Rgb a, Rgb b, const std::string& name,
                                 const std::function<bool(const std::vector<Look>&)>& enough,
                                 milliseconds timeout = kStartupTimeout,
                                 const std::optional<Box>& area = std::nullopt) const {
    return e2e::sample_looks([&] { return frame(area); }, [&] { return capture_screen(*x); }, a, b,
                             name, enough, timeout);
  }
};

TEST_F(SaverRotationTest, PagesChangeThroughABlendOfTheTwoAndNothingElse) {
  write_rotation({{colour_page("a", "#c03030"), 2}, {colour_page("b", "#30a040"), 2}});
  start_velune({"/s"});
  ASSERT_TRUE(wait_for_pixel(640, 400, kRed, kStartupTimeout)) << log();

  const std::vector<Look> a_b_a{Look::a, Look::blend, Look::b, Look::blend, Look::a};
  const auto looks = sample_looks(kRed, kGreen, "rotation-change", [&](const auto& seen) {
    return seen.size() >= a_b_a.size() ||
           std::find(seen.begin(), seen.end(), Look::bad) != seen.end();
  });
  EXPECT_EQ(describe(looks), describe(a_b_a)) << log();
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
    const auto looks = sample_looks(kRed, kGreen, "rotation-skipped", [&](const auto&) {
      const std::string text = log();
      const auto first = text.find(item.line);
      return first != std::string::npos && text.find(item.line, first + 1) != std::string::npos;
    });
    EXPECT_EQ(describe(looks), "A") << log();
    EXPECT_TRUE(still_running_after(milliseconds{500})) << log();
    velune->send_signal(SIGTERM);
    EXPECT_EQ(velune->wait_for_exit(), exited_with(0)) << log();
    expect_no_process_left();
  }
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

TEST_F(SaverRotationTest, AKeyDuringAFadeEndsTheRunWithNothingLeft) {
  write_rotation({{colour_page("a", "#c03030"), 2}, {colour_page("b", "#30a040"), 2}});
  start_velune({"/s"});
  ASSERT_TRUE(wait_for_pixel(640, 400, kRed, kStartupTimeout)) << log();
  const auto looks = sample_looks(kRed, kGreen, "rotation-key", [](const auto& seen) {
    return seen.back() == Look::blend || seen.back() == Look::bad;
  });
  ASSERT_EQ(looks.back(), Look::blend) << describe(looks) << '\n' << log();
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
      sample_looks(kGreen, kRed, "rotation-refresh", [&](const auto&) { return loads() >= 3; });
  EXPECT_GE(loads(), 3U) << log();
  EXPECT_EQ(describe(looks), "A") << log();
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
  const std::vector<Look> a_b_a{Look::a, Look::blend, Look::b, Look::blend, Look::a};
  const auto looks = sample_looks(
      kRed, kGreen, "rotation-preview",
      [&](const auto& seen) {
        return seen.size() >= a_b_a.size() ||
               std::find(seen.begin(), seen.end(), Look::bad) != seen.end();
      },
      kStartupTimeout, host);
  EXPECT_EQ(describe(looks), describe(a_b_a)) << log();
  parent.destroy();
  EXPECT_EQ(velune->wait_for_exit(kShortTimeout), exited_with(0)) << log();
  expect_no_webkit_left();
}

}  // namespace
}  // namespace velune::e2e
