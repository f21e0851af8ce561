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

#include "screen_saver/nested_display.h"
#include "screen_saver/support.h"

namespace velune::e2e {
namespace {

constexpr Rgb kRed{0xC0, 0x30, 0x30};
constexpr Rgb kGreen{0x30, 0xA0, 0x40};
constexpr Rgb kViewportWide = kStatusPageBlue;
constexpr Rgb kViewportNarrow = kOlive;

// How a sampled frame looks: one page, the other, a blend of both, or
// anything else (white, black, an error page, the desktop).
enum class Look { a, b, blend, bad };

const char* name_of(Look look) {
  switch (look) {
    case Look::a:
      return "A";
    case Look::b:
      return "B";
    case Look::blend:
      return "blend";
    case Look::bad:
      break;
  }
  return "bad";
}

// Where the colour lies on the straight line from a to b (0 at a, 1 at b),
// if it lies on it, within a few levels.
std::optional<double> place_between(Rgb colour, Rgb a, Rgb b) {
  const double from[3] = {double(a.red), double(a.green), double(a.blue)};
  const double to[3] = {double(b.red), double(b.green), double(b.blue)};
  const double at[3] = {double(colour.red), double(colour.green), double(colour.blue)};
  double along = 0;
  double length = 0;
  for (int channel = 0; channel < 3; ++channel) {
    along += (at[channel] - from[channel]) * (to[channel] - from[channel]);
    length += (to[channel] - from[channel]) * (to[channel] - from[channel]);
  }
  const double t = length > 0 ? along / length : 0;
  if (t < -0.03 || t > 1.03) return std::nullopt;
  for (int channel = 0; channel < 3; ++channel) {
    const double expected = from[channel] + t * (to[channel] - from[channel]);
    if (std::abs(at[channel] - expected) > 6) return std::nullopt;
  }
  return t;
}

Look look_of(const Image& frame, Rgb a, Rgb b) {
  bool all_a = true;
  bool all_b = true;
  for (int y = 0; y < frame.height; ++y) {
    for (int x = 0; x < frame.width; ++x) {
      const Rgb colour = frame.pixel(x, y);
      if (!place_between(colour, a, b)) return Look::bad;
      all_a = all_a && is_near(colour, a, 3);
      all_b = all_b && is_near(colour, b, 3);
    }
  }
  return all_a ? Look::a : all_b ? Look::b : Look::blend;
}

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

  // Samples frames until `enough` holds for the looks so far (consecutive
  // equal looks counted once) or the time is out; gives the looks, and
  // saves the first bad frame, and one blend, as screenshots.
  std::vector<Look> sample_looks(Rgb a, Rgb b, const std::string& name,
                                 const std::function<bool(const std::vector<Look>&)>& enough,
                                 milliseconds timeout = kStartupTimeout,
                                 const std::optional<Box>& area = std::nullopt) const {
    std::vector<Look> looks;
    bool saved_blend = false;
    bool saved_bad = false;
    wait_until(
        [&] {
          const Image shown = frame(area);
          const Look look = look_of(shown, a, b);
          if (look == Look::bad && !saved_bad) {
            save_png(capture_screen(*x), name + "-bad");
            saved_bad = true;
          }
          if (look == Look::blend && !saved_blend) {
            save_png(capture_screen(*x), name + "-blend");
            saved_blend = true;
          }
          if (looks.empty() || looks.back() != look) looks.push_back(look);
          return enough(looks);
        },
        timeout, milliseconds{0});
    return looks;
  }
};

std::string describe(const std::vector<Look>& looks) {
  std::string text;
  for (const Look look : looks) text += std::string(text.empty() ? "" : " ") + name_of(look);
  return text;
}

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
