// The configuration window's live preview and its Preview button, in the
// real program on the test's X server (and on a nested one of two heads):
// the pane lays the selected page out at the monitor's size, takes no
// input, keeps the saver's sign-ins, gives a page that is never ready the
// default saver and a line saying why, draws nothing while covered; Preview
// shows the unsaved choice on every head until a key ends it, writes
// nothing, and leaves the window as it was. Whichever way the window
// closes, nothing it started is left running.
#include <csignal>
#include <functional>
#include <string>
#include <thread>

#include "config_window/window_on_session.h"
#include "screen_saver/nested_display.h"

namespace velune::e2e {
namespace {

// The Rotation tab, its Play, and a spot in its pane.
constexpr int kRotationTabX = 200;
constexpr int kTabsY = 42;
constexpr int kPlayX = 68;
constexpr int kPlayY = 208;
constexpr int kRotationPaneX = 760;
constexpr int kRotationPaneY = 120;

// fixtures/monitor-width.html: green where the page is laid out at least
// 1200 CSS pixels wide, purple where narrower, red once input reached it.
std::string width_page_text() {
  return read_text_file(std::filesystem::path(VELUNE_CONFIG_FIXTURES) / "monitor-width.html");
}
constexpr Rgb kWide{0x2E, 0x8B, 0x57};
constexpr Rgb kNarrow{0xA0, 0x30, 0x7F};
constexpr Rgb kTouched{0xC0, 0x20, 0x20};

class ConfigPreviewTest : public ConfigOnSessionTest {
 protected:
  // The configuration file listing the page (and selecting it, or not).
  void list_page(const std::string& uri, bool selected) const {
    files.write("config/velune/config.json",
                "{\"custom_sources\":[{\"uri\":" + json(uri) + ",\"name\":\"Width\"}]," +
                    "\"selected_uri\":" + (selected ? json(uri) : std::string("\"\"")) + "}");
  }
  static std::string json(const std::string& text) { return "\"" + text + "\""; }

  std::string width_page() {
    return file_address(files.write("pages/width.html", width_page_text()));
  }
};

TEST_F(ConfigPreviewTest, ThePaneLaysTheSelectionOutAtTheMonitorsWidthAndTakesNoInput) {
  ASSERT_GE(x->screen_width(), 1200) << "the test's screen is narrower than the page's threshold";
  list_page(width_page(), true);
  open_window(*x);
  const bool wide = wait_for_pane(kWide);
  save_png(window_shot(), "config-window-pane");
  ASSERT_TRUE(wide) << "the pane shows " << describe(pane_colour()) << " (narrow "
                    << describe(kNarrow) << ")\n"
                    << log();
  // The page fills the pane, its proportions the monitor's.
  const Image shot = window_shot();
  EXPECT_TRUE(is_near(shot.pixel(kPaneX + 4, kPaneY + 4), kWide, 3));
  EXPECT_TRUE(is_near(shot.pixel(kPaneX + kPaneWidth - 4, kPaneY + pane_height - 4), kWide, 3));

  // A click and a key over the pane reach neither its page nor the window.
  click_window(kPaneMiddleX, kPaneMiddleY);
  x->key_tap("a");
  std::this_thread::sleep_for(milliseconds{1000});
  EXPECT_TRUE(is_near(pane_colour(), kWide, 3))
      << "the page took the input: " << describe(pane_colour()) << " (touched "
      << describe(kTouched) << ")";
  EXPECT_FALSE(velune->has_exited()) << log();
}

TEST_F(ConfigPreviewTest, APageNeverReadyGivesWayToTheDefaultSaverWithALineSayingWhy) {
  list_page(file_address(fixture_page("hangs-before-ready.html")), true);
  open_window(*x);
  const Box line{kPaneX, kPaneY + pane_height + 8, kPaneWidth, 24};
  const auto line_ink = [&] {
    const Image shot = window_shot();
    return pixels_unlike(shot, line, shot.pixel(kPaneX - 8, line.y), 60);
  };
  const auto pane_shows_wordmark = [&] {
    return shows_the_wordmark(
        // Inside the pane's outline.
        capture(*x, window.root_x + kPaneX + 3, window.root_y + kPaneY + 3, kPaneWidth - 6,
                pane_height - 6));
  };
  // Not before the ten seconds are up.
  std::this_thread::sleep_for(milliseconds{4000});
  save_png(window_shot(), "config-window-pane-not-ready-yet");
  EXPECT_EQ(line_ink(), 0) << "a line under the pane before the page's time was up";
  const bool fell_back = wait_until(pane_shows_wordmark, milliseconds{25000});
  save_png(window_shot(), "config-window-pane-not-ready");
  ASSERT_TRUE(fell_back) << "the pane never showed the default saver\n" << log();
  EXPECT_TRUE(wait_until([&] { return line_ink() > 20; })) << "no line under the pane";
}

TEST_F(ConfigPreviewTest, ThePanesPagesAreSignedInAsTheSaversAre) {
  serve_test_site();
  const User me = user("me");
  sign_in(me);
  select_for(me, server.address("/"));
  run_as(me, {"/c"});
  session = x.get();
  const pid_t pid = velune->pid();
  const auto found = x->wait_for_window(
      [pid](const WindowInfo& info) { return info.pid == pid && info.title == kConfigTitle; });
  ASSERT_TRUE(found) << log();
  window = *found;
  const bool signed_in = wait_for_pane(kSignedInGreen);
  save_png(window_shot(), "config-window-pane-signed-in");
  EXPECT_TRUE(signed_in) << "the pane shows " << describe(pane_colour()) << "\n" << log();
}

TEST_F(ConfigPreviewTest, ACoveredWindowsPaneDrawsNothingUntilUncovered) {
  list_page(file_address(fixture_page("frames-page.html", {{"SERVER", server.address("")}})), true);
  open_window(*x);
  // The pane shows its page (the picture taken of it off screen reports
  // frames too, and is never covered).
  ASSERT_TRUE(wait_for_pane(Rgb{0x30, 0x60, 0xC0})) << log();
  // The page reports its width with each frame: the monitor's, not the pane's.
  const std::string prefix = "/" + std::to_string(x->screen_width());
  const auto saw = [&](const std::string& what) {
    return wait_until([&] {
      for (const std::string& target : server.requests()) {
        if (target.starts_with(prefix + what)) return true;
      }
      return false;
    });
  };
  ASSERT_TRUE(saw("/frame?")) << "the pane's page never drew at the monitor's width; it asked "
                              << (server.requests().empty() ? "" : server.requests().front())
                              << "\n"
                              << log();
  {
    PlainWindow cover(*x, window.root_x - 10, window.root_y - 10, kWindowWidth + 20,
                      kWindowHeight + 20, kOlivePixel, "cover");
    EXPECT_TRUE(saw("/visibility?hidden")) << "the covered pane's page was never hidden\n" << log();
  }
  EXPECT_TRUE(saw("/visibility?visible")) << "the uncovered pane's page never drew again\n"
                                          << log();
}

// Play on the Rotation tab: the rotation as it stands, each page a few
// seconds, the next one fading in over it (frames of a blend between the
// two), then round again.
TEST_F(ConfigPreviewTest, PlayPlaysTheRotationInThePaneWithTheSaversFade) {
  const std::string red = "data:text/html,<body style='margin:0;background:rgb(200,40,40)'></body>";
  const std::string blue =
      "data:text/html,<body style='margin:0;background:rgb(40,40,200)'></body>";
  files.write("config/velune/rotation.json", "{\"enabled\": false, \"pages\": [{\"uri\": \"" + red +
                                                 "\", \"seconds\": 600}, {\"uri\": \"" + blue +
                                                 "\", \"seconds\": 0}]}");
  list_page(red, false);
  open_window(*x);
  click_window(kRotationTabX, kTabsY);
  click_window(kPlayX, kPlayY);
  // The rotation's pane, right of its settings.
  const auto colour = [&] { return window_shot().pixel(kRotationPaneX, kRotationPaneY); };
  const Rgb first{200, 40, 40};
  const Rgb second{40, 40, 200};
  ASSERT_TRUE(wait_until([&] { return is_near(colour(), first, 3); })) << log();
  bool blended = false;
  const bool changed = wait_until(
      [&] {
        const Rgb now = colour();
        blended = blended || (!is_near(now, first, 12) && !is_near(now, second, 12) &&
                              now.red > 45 && now.blue > 45);
        return is_near(now, second, 3);
      },
      milliseconds{15000}, milliseconds{1});
  save_png(window_shot(), "config-window-rotation-played");
  ASSERT_TRUE(changed) << "the second page never took over\n" << log();
  EXPECT_TRUE(blended) << "no frame of a fade between the two pages";
  EXPECT_TRUE(wait_until([&] { return is_near(colour(), first, 3); }, milliseconds{15000}))
      << "the play did not go round";
}

// Preview on two heads: the unsaved selection on both, a key ends it, and
// neither file changes, then or after Cancel.
TEST_F(ConfigPreviewTest, PreviewShowsTheUnsavedChoiceOnEveryHeadUntilAKeyAndWritesNothing) {
  NestedDisplay nested(kTwoHeads);
  ASSERT_TRUE(nested.ready()) << nested.log();
  const XSession& two = nested.x();
  list_page(width_page(), false);
  files.write("config/velune/rotation.json",
              "{\"enabled\": false, \"pages\": [{\"uri\": \"screensavers/default/index.html\", "
              "\"seconds\": 60}]}");
  const std::string config_before = read_text_file(config_home / "velune" / "config.json");
  const std::string rotation_before = read_text_file(config_home / "velune" / "rotation.json");
  open_window(two, {{"DISPLAY", nested.name()}});
  // Selected, not saved; the pane follows.
  click_window(300, kFirstCustomRowY);
  const bool followed = wait_for_pane(kWide);
  save_png(window_shot(), "config-window-two-heads-selected");
  ASSERT_TRUE(followed) << log();
  click_window(kPreviewX, kFooterY);

  const auto heads_show = [&] {
    for (const Head& head : kTwoHeads) {
      if (capture(two, head.x, head.y, head.width, head.height).share(kWide, 3) < 0.99)
        return false;
    }
    return true;
  };
  const bool covered = wait_until(heads_show);
  save_png(capture_screen(two), "config-window-preview-two-heads");
  ASSERT_TRUE(covered) << "Preview does not cover both heads with the selection\n" << log();
  std::this_thread::sleep_for(milliseconds{1000});  // the guard arms half a second after
  two.key_tap("a");
  // The window is still there, as it was, and shows again.
  ASSERT_TRUE(wait_until([&] { return !heads_show() && is_near(pane_colour(), kWide, 3); }))
      << "the window did not come back\n"
      << log();
  EXPECT_FALSE(velune->has_exited()) << log();
  EXPECT_TRUE(wait_until([&] { return two.focus_window() == window.id; }))
      << "the keyboard did not come back to the window";
  EXPECT_EQ(read_text_file(config_home / "velune" / "config.json"), config_before);
  EXPECT_EQ(read_text_file(config_home / "velune" / "rotation.json"), rotation_before);

  click_window(kCancelX, kFooterY);
  EXPECT_EQ(velune->wait_for_exit(), exited_with(0)) << log();
  EXPECT_EQ(read_text_file(config_home / "velune" / "config.json"), config_before);
  EXPECT_EQ(read_text_file(config_home / "velune" / "rotation.json"), rotation_before);
  EXPECT_EQ(velune->standard_output().find("Saving"), std::string::npos) << log();
  expect_no_process_left();
}

// Each way of closing, with a page in the pane whose script hangs (its web
// process would spin on unless ended), and for some a full-screen preview
// running.
TEST_F(ConfigPreviewTest, NothingIsLeftRunningWhicheverWayTheWindowCloses) {
  struct Case {
    const char* name;
    bool preview_running;
    std::function<void()> close;  // nothing: the display goes away
    std::optional<int> status;    // nothing: any
  };
  const Case cases[] = {
      {"Save and close", false, [this] { click_window(kSaveX, kFooterY); }, 0},
      {"Cancel", false, [this] { click_window(kCancelX, kFooterY); }, 0},
      {"the close button", false, [this] { session->request_close(window.id); }, 0},
      {"SIGTERM during a Preview", true, [this] { ::kill(velune->pid(), SIGTERM); }, 0},
      {"the display going away during a Preview", true, nullptr, std::nullopt},
  };
  const std::string hanging = file_address(fixture_page("hanging-page.html"));
  for (const Case& item : cases) {
    SCOPED_TRACE(item.name);
    list_page(hanging, true);
    std::unique_ptr<NestedDisplay> nested;
    if (!item.close) {
      nested = std::make_unique<NestedDisplay>(kTwoHeads);
      ASSERT_TRUE(nested->ready()) << nested->log();
    }
    if (nested) {
      open_window(nested->x(), {{"DISPLAY", nested->name()}});
    } else {
      open_window(*x);
    }
    // The page has turned purple and its script spins.
    ASSERT_TRUE(wait_for_pane(Rgb{0xA0, 0x40, 0x80})) << log();
    if (item.preview_running) {
      click_window(kPreviewX, kFooterY);
      ASSERT_TRUE(wait_until([&] {
        return capture(*session, 0, 0, 64, 64).share(Rgb{0xA0, 0x40, 0x80}, 3) > 0.9;
      })) << "no full-screen preview\n"
          << log();
    }
    if (item.close) {
      item.close();
    } else {
      nested->kill_server();
    }
    const auto status = velune->wait_for_exit();
    ASSERT_TRUE(status) << log();
    if (item.status) {
      EXPECT_EQ(status, exited_with(*item.status)) << log();
    }
    expect_no_process_left();
    velune.reset();
  }
}

}  // namespace
}  // namespace velune::e2e
