// The platform layer's window services on a real X server: placement,
// styles, full screen, opacity emulated without a compositor, embedding
// into a foreign window, closing, focus and input. Read back from the X
// server and from screenshots of the root window.
#include <algorithm>
#include <csignal>

#include "layers/probe_support.h"

namespace velune::e2e {
namespace {

using WindowTest = ProbeTest;

bool contains(const std::vector<std::string>& list, const std::string& item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

std::string size_option(const XSession& x, const char* name, bool top) {
  return std::string("--") + name + "=" + (std::string(name) == "place" ? "0,0," : "") +
         std::to_string(x.screen_width()) + "," + std::to_string(x.screen_height()) +
         (top ? ",top" : "");
}

TEST_F(WindowTest, PlacementAndSizeAreWhatTheXServerShows) {
  start_probe({"--place=120,90,500,300", "--size=500,300"}, probe_page(kReportPainted));
  ASSERT_TRUE(wait_for_report(R"(["painted"])")) << probe_log();

  const auto window = wait_for_probe_window();
  ASSERT_TRUE(window);
  EXPECT_TRUE(window->viewable);
  EXPECT_FALSE(window->override_redirect);
  EXPECT_EQ(window->parent, x->root());
  EXPECT_EQ(window->root_x, 120);
  EXPECT_EQ(window->root_y, 90);
  EXPECT_EQ(window->width, 500);
  EXPECT_EQ(window->height, 300);
  // An overlapped window keeps the window manager's frame.
  EXPECT_NE(window->motif_decorated, std::optional<bool>(false));
  EXPECT_EQ(window->pid, probe->pid());
  EXPECT_EQ(x->find_windows([&](const WindowInfo& info) {
               return of_class("webview_probe")(info) && info.id == window->id;
             }).size(),
            1U);

  // The page's frame reaches the screen a moment after the page has drawn
  // it; until then the view's white shows.
  EXPECT_TRUE(wait_until([&] { return capture(*x, 120, 90, 500, 300).share(kPageRed, 2) > 0.99; }))
      << "the page did not show in the window's place";
  save_png(capture_screen(*x), "window-placed-120-90-500x300");
}

TEST_F(WindowTest, ACoveredMonitorShowsTheWindowBorderlessAboveTheOthers) {
  PlainWindow earlier(*x, 100, 100, 300, 200, kBackdropOlivePixel, "an earlier window");
  start_probe(
      {"--alpha=0", size_option(*x, "place", true), size_option(*x, "size", false), "--cover"},
      probe_page(kReadyOnGate));
  const auto window = wait_for_probe_window();
  ASSERT_TRUE(window) << probe_log();
  probe->send_signal(SIGUSR2);
  ASSERT_TRUE(probe->wait_for_output("ready\n")) << probe_log();

  const int width = x->screen_width();
  const int height = x->screen_height();
  EXPECT_TRUE(x->wait_for_info(window->id, [&](const WindowInfo& now) {
    return now.viewable && now.root_x == 0 && now.root_y == 0 && now.width == width &&
           now.height == height;
  }));
  const auto styled = x->info(window->id);
  ASSERT_TRUE(styled);
  EXPECT_EQ(styled->motif_decorated, std::optional<bool>(false));
  // Mapped once, with the states a window manager reads; above the other
  // windows also without one.
  EXPECT_TRUE(contains(styled->net_wm_state, "_NET_WM_STATE_FULLSCREEN"));
  EXPECT_TRUE(contains(styled->net_wm_state, "_NET_WM_STATE_ABOVE"));
  const std::vector<WindowId> stack = x->stacking_order();
  const auto mine = std::find(stack.begin(), stack.end(), window->id);
  const auto other = std::find(stack.begin(), stack.end(), earlier.id());
  ASSERT_NE(mine, stack.end());
  EXPECT_GT(mine, other);

  EXPECT_TRUE(wait_until([&] { return capture_screen(*x).share(kPageRed, 2) > 0.999; }));
  save_png(capture_screen(*x), "window-covering-the-monitor");
}

TEST_F(WindowTest, AWindowAtAlphaZeroShowsNothingUntilItTurnsOpaque) {
  PlainWindow backdrop(*x, 100, 100, 600, 400, kBackdropOlivePixel, "backdrop");
  ASSERT_TRUE(
      wait_until([&] { return capture(*x, 150, 150, 400, 250).share(kBackdropOlive) == 1.0; }));
  const Image before = capture(*x, 150, 150, 400, 250);

  start_probe({"--alpha=0", "--place=150,150,400,250,top", "--size=400,250"},
              probe_page(std::string("report('seen as', innerWidth, innerHeight,"
                                     " document.visibilityState);\n") +
                         kReportPainted + kReadyOnGate));
  ASSERT_TRUE(wait_for_report(R"(["painted"])")) << probe_log();
  // Laid out at its size and drawn, as under Win32, but nothing shows.
  EXPECT_TRUE(wait_for_report(R"(["seen as",400,250,"visible"])", kShortTimeout)) << probe_log();
  const Image during = capture(*x, 150, 150, 400, 250);
  save_png(capture_screen(*x), "window-alpha-0");
  EXPECT_TRUE(during == before) << "a window at alpha 0 changed what the screen shows";

  probe->send_signal(SIGUSR2);
  expect_shows_without_flash(*x, 150, 150, 400, 250, kBackdropOlive, kPageRed, "window-alpha-255");
}

TEST_F(WindowTest, APreviewFillsItsParentAndEndsWithIt) {
  PlainWindow parent(*x, 300, 200, 152, 112, kParentGreenPixel, "preview parent");
  ASSERT_TRUE(
      wait_until([&] { return capture(*x, 300, 200, 152, 112).share(kParentGreen) == 1.0; }));
  const TopLevelMapWatch top_level_maps(*x);
  const PlainWindow seen_by_the_watch(*x, 0, 0, 1, 1);
  start_probe({"--alpha=0", size_option(*x, "place", true), size_option(*x, "size", false),
               "--parent=" + std::to_string(parent.id())},
              probe_page(std::string(kReportPainted) + kReadyOnGate));
  ASSERT_TRUE(wait_for_report(R"(["painted"])")) << probe_log();

  const auto window = wait_for_probe_window();
  ASSERT_TRUE(window);
  EXPECT_EQ(window->parent, parent.id());
  EXPECT_EQ(window->x, 0);
  EXPECT_EQ(window->y, 0);
  EXPECT_EQ(window->width, 152);
  EXPECT_EQ(window->height, 112);
  EXPECT_EQ(capture(*x, 300, 200, 152, 112).share(kParentGreen), 1.0)
      << "the preview showed before its page was ready";

  probe->send_signal(SIGUSR2);
  expect_shows_without_flash(*x, 300, 200, 152, 112, kParentGreen, kPageRed, "preview-152x112");
  save_png(capture(*x, 200, 100, 352, 312), "preview-in-parent");
  // A window manager would have taken a window mapped at the top level.
  const std::vector<WindowId> mapped = top_level_maps.mapped();
  EXPECT_EQ(std::count(mapped.begin(), mapped.end(), window->id), 0)
      << "the preview was mapped as a top-level window";
  EXPECT_EQ(std::count(mapped.begin(), mapped.end(), seen_by_the_watch.id()), 1);

  parent.destroy();
  EXPECT_EQ(probe->wait_for_exit(), exited_with(0)) << probe_log();
  EXPECT_NE(probe->standard_output().find("run returned"), std::string::npos) << probe_log();
}

// Parent 0 means no embedding; a number that names no window embeds
// nowhere and leaves the window with no area, as under Win32, but the
// program runs on and still ends when its window is closed.
TEST_F(WindowTest, APreviewEndsWithItsParentEvenBeforeItShows) {
  PlainWindow parent(*x, 300, 200, 152, 112, kParentGreenPixel, "preview parent");
  start_probe({"--alpha=0", size_option(*x, "place", true), size_option(*x, "size", false),
               "--parent=" + std::to_string(parent.id())},
              probe_page(kReportPainted));
  ASSERT_TRUE(wait_for_report(R"(["painted"])")) << probe_log();

  parent.destroy();
  EXPECT_EQ(probe->wait_for_exit(), exited_with(0)) << probe_log();
}

TEST_F(WindowTest, AParentThatIsNoWindowLeavesTheProgramRunning) {
  struct Case {
    const char* parent;
    bool viewable;
  };
  for (const Case item : {Case{"0", true}, Case{"123456789", false}}) {
    start_probe({"--place=50,50,300,200", "--size=300,200", std::string("--parent=") + item.parent},
                probe_page(kReportPainted));
    const auto window = wait_for_probe_window();
    ASSERT_TRUE(window) << probe_log();
    EXPECT_TRUE(x->wait_for_info(window->id, [&](const WindowInfo& now) {
      return now.parent == x->root() && now.viewable == item.viewable;
    })) << item.parent;
    if (item.viewable) {
      EXPECT_TRUE(wait_for_report(R"(["painted"])")) << item.parent << '\n' << probe_log();
    }
    EXPECT_FALSE(probe->has_exited()) << item.parent << '\n' << probe_log();

    x->request_close(window->id);
    EXPECT_EQ(probe->wait_for_exit(), exited_with(0)) << item.parent << '\n' << probe_log();
  }
}

TEST_F(WindowTest, ClosingTheWindowEndsTheRunWithStatus0) {
  start_probe({"--place=50,50,300,200", "--size=300,200"}, probe_page(kReportPainted));
  ASSERT_TRUE(wait_for_report(R"(["painted"])")) << probe_log();
  const auto window = wait_for_probe_window();
  ASSERT_TRUE(window);

  x->request_close(window->id);
  EXPECT_EQ(probe->wait_for_exit(), exited_with(0)) << probe_log();
  EXPECT_NE(probe->standard_output().find("run returned"), std::string::npos) << probe_log();
  EXPECT_FALSE(x->exists(window->id));
}

// After ready the page has the keyboard focus, with no window manager to
// give it: keys, clicks and pointer moves reach the page.
TEST_F(WindowTest, InputReachesThePageOnceItIsReady) {
  constexpr const char* kListen = R"(
    addEventListener("keydown", function (e) { report("key", e.key); });
    addEventListener("mousedown", function (e) { report("click", e.button); });
    var moves = 0;
    addEventListener("mousemove", function () { if (++moves === 1) report("moved"); });
  )";
  struct Case {
    const char* name;
    bool embedded;
    int left, top, width, height;
  };
  for (const Case item :
       {Case{"top-level", false, 200, 150, 400, 300}, Case{"embedded", true, 300, 200, 152, 112}}) {
    std::optional<PlainWindow> parent;
    std::vector<std::string> options{"--alpha=0"};
    if (item.embedded) {
      parent.emplace(*x, item.left, item.top, item.width, item.height, kParentGreenPixel);
      options.insert(options.end(), {size_option(*x, "place", true), size_option(*x, "size", false),
                                     "--parent=" + std::to_string(parent->id())});
    } else {
      options.insert(options.end(), {"--place=200,150,400,300,top", "--size=400,300"});
    }
    start_probe(options, probe_page(std::string(kListen) + kReadyOnGate));
    const auto window = wait_for_probe_window();
    ASSERT_TRUE(window) << item.name << '\n' << probe_log();
    x->move_pointer_to(item.left + item.width / 2, item.top + item.height / 2);
    probe->send_signal(SIGUSR2);

    // The moment the window has the focus it takes the input, the pointer's
    // too: a click at once reaches the page.
    ASSERT_TRUE(wait_until([&] { return x->focus_window() == window->id; }, kStartupTimeout,
                           milliseconds{1}))
        << item.name << ": the focus is on " << x->focus_window();
    x->click(1);
    EXPECT_TRUE(wait_for_report(R"(["click",0])", kShortTimeout)) << item.name << '\n'
                                                                  << probe_log();
    x->key_tap("a");
    EXPECT_TRUE(wait_for_report(R"(["key","a"])", kShortTimeout)) << item.name << '\n'
                                                                  << probe_log();
    x->move_pointer_by(20, 10);
    EXPECT_TRUE(wait_for_report(R"(["moved"])", kShortTimeout)) << item.name << '\n' << probe_log();
    EXPECT_TRUE(wait_until(
        [&] {
          return capture(*x, item.left, item.top, item.width, item.height).share(kPageRed, 2) >
                 0.99;
        },
        kShortTimeout))
        << item.name;
    save_png(capture_screen(*x), std::string("input-") + item.name);
    probe.reset();
  }
}

// Xft.dpi is where X11 desktops keep the scaling; without it, 96.
TEST_F(WindowTest, TheScreenSizeAndDpiAreTheXServers) {
  // The X resources live in a property of the root window; the test puts
  // back what was there.
  const std::optional<std::string> original = x->text_property(x->root(), "RESOURCE_MANAGER");
  struct Case {
    const char* resource;  // nullptr: none
    const char* dpi;
  };
  for (const Case item : {Case{nullptr, "96"}, Case{"Xft.dpi:\t144\n", "144"}}) {
    x->set_text_property(
        x->root(), "RESOURCE_MANAGER",
        item.resource != nullptr ? std::optional<std::string>(item.resource) : std::nullopt);
    start_probe({"--url=about:blank"});
    const std::string expected = "screen " + std::to_string(x->screen_width()) + " " +
                                 std::to_string(x->screen_height()) + " dpi " + item.dpi + "\n";
    EXPECT_TRUE(probe->wait_for_output(expected)) << probe_log();
    probe.reset();
  }
  x->set_text_property(x->root(), "RESOURCE_MANAGER", original);
}

}  // namespace
}  // namespace velune::e2e
