// The show mode ("/s") with a local page of the user's: nothing of the
// window shows until the page is ready, whichever way the engine draws;
// then a borderless window titled "Velune" covers the primary monitor and
// has the keyboard; the first real input after the arming delay ends the
// program with status 0, while input in the first 500 ms and small
// movements do not.
#include <algorithm>
#include <thread>

#include "screen_saver/support.h"

namespace velune::e2e {
namespace {

constexpr Rgb kBlack{0, 0, 0};

bool is_borderless(const WindowInfo& window) {
  const auto& state = window.net_wm_state;
  return window.override_redirect || window.motif_decorated == std::optional<bool>(false) ||
         std::find(state.begin(), state.end(), "_NET_WM_STATE_FULLSCREEN") != state.end();
}

// The first pixel that is neither the backdrop, black nor the page.
Rgb first_other_colour(const Image& image) {
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const Rgb pixel = image.pixel(x, y);
      if (!(pixel == kOlive) && !is_near(pixel, kBlack, 2) && !is_near(pixel, kStatusPageBlue, 2)) {
        return pixel;
      }
    }
  }
  return {};
}

class SaverShowTest : public SaverTest {
 protected:
  // Selects the address of the status page, holds the page before its
  // DOMContentLoaded, and looks at the screen before and after. The
  // rendering is forced through VELUNE_RENDERING.
  void show_held_page(const std::string& selected, const std::string& rendering,
                      const std::string& name) {
    const int width = x->screen_width();
    const int height = x->screen_height();
    PlainWindow backdrop(*x, 0, 0, width, height, kOlivePixel, "backdrop");
    ASSERT_TRUE(wait_until([&] { return capture_screen(*x).share(kOlive) == 1.0; }));
    const Image before = capture_screen(*x);

    select_source(selected);
    server.forget_requests();
    server.hold("/gate.js");
    start(ProcessSpec{VELUNE_PROGRAM, {"/s"}, {{"VELUNE_RENDERING", rendering}}});
    const auto window = wait_for_saver_window();
    ASSERT_TRUE(window) << log();
    ASSERT_TRUE(server.wait_for_request("/gate.js")) << "the page did not load\n" << log();
    for (int look = 0; look < 5; ++look) {
      const Image now = capture_screen(*x);
      if (!(now == before)) {
        save_png(now, "show-before-ready-" + name);
        ADD_FAILURE() << "the window showed before its page was ready";
        break;
      }
      std::this_thread::sleep_for(milliseconds{200});
    }

    server.release("/gate.js");
    EXPECT_TRUE(wait_for_focus(window->id)) << "the focus is on " << x->focus_window();
    save_first_frame_of_the_page_turning(name);
    const auto shown = x->info(window->id);
    ASSERT_TRUE(shown) << log();
    EXPECT_TRUE(shown->viewable);
    EXPECT_EQ(shown->root_x, 0);
    EXPECT_EQ(shown->root_y, 0);
    EXPECT_EQ(shown->width, width);
    EXPECT_EQ(shown->height, height);
    EXPECT_TRUE(is_borderless(*shown)) << "decorations asked for";
    EXPECT_EQ(shown->title, "Velune");
    const Image screen = capture_screen(*x);
    save_png(screen, "show-status-page-" + name);
    EXPECT_GT(screen.share(kStatusPageBlue, 2), 0.99);
  }

  // Between ready and the page's first paint the window may show its own
  // background for a moment: black, never a light flash over the screen.
  // The first such frame is kept to look at.
  void save_first_frame_of_the_page_turning(const std::string& name) {
    const int width = x->screen_width();
    const int height = x->screen_height();
    bool saved = false;
    bool flashed = false;
    Rgb odd{};
    const bool turned = wait_until(
        [&] {
          const Image now = capture(*x, width / 4, height / 4, width / 2, height / 2);
          if (now.share(kStatusPageBlue, 2) == 1.0) return true;
          const double expected =
              now.share(kOlive) + now.share(kBlack, 2) + now.share(kStatusPageBlue, 2);
          if (expected < 0.999 && !flashed) {
            flashed = true;
            odd = first_other_colour(now);
            save_png(now, "show-flash-" + name);
          }
          if (!saved && now.count(kOlive) != now.rgb.size() / 3) {
            save_png(capture_screen(*x), "show-turning-" + name);
            saved = true;
          }
          return false;
        },
        kStartupTimeout, milliseconds{1});
    EXPECT_TRUE(turned) << "the page never showed";
    EXPECT_FALSE(flashed) << "something other than black showed before the page: rgb("
                          << int{odd.red} << ',' << int{odd.green} << ',' << int{odd.blue} << ")";
  }
};

// Both ways the engine may draw: with its GPU compositing (here on Mesa's
// software rasteriser), as on a machine with a GPU, and painting in
// software, as on one without.
TEST_F(SaverShowTest, NothingShowsBeforeReadyThenABorderlessWindowCoversTheScreen) {
  // A name as people give their files.
  const std::filesystem::path page = status_page("My saver \xC3\xA9t\xC3\xA9.html");
  for (const std::string rendering : {"gpu", "software"}) {
    {
      SCOPED_TRACE("file address, rendering " + rendering);
      show_held_page(file_address(page), rendering, "file-address-" + rendering);
    }
    velune.reset();
    {
      // As the configuration window stores a file chosen in its dialog.
      SCOPED_TRACE("plain path, rendering " + rendering);
      show_held_page(page.string(), rendering, "plain-path-" + rendering);
    }
    velune.reset();
  }
}

// A key or a click in the first 500 ms after ready reaches the page and is
// ignored; after the delay the same input ends the program. A move counts
// from where the first move after arming finds the pointer (here 600,400 or
// 601,400, as the engine may report the pointer's place when the window
// appears under it): 40 pixels from there do not end it, 60 do. Moves get
// no early check: the engine hands them to the page with its first painted
// frame, which under Xvfb may come after the arming delay.
struct InputCase {
  const char* name;
  std::optional<Step> early;
  std::vector<Step> ignored;  // after arming, each seen by the page
  Step ending;
};

class SaverInputTest : public SaverTest {
 protected:
  void end_by_input(const InputCase& item) {
    x->move_pointer_to(600, 400);
    select_source(file_address(status_page()));
    start_velune({"/s"});
    const auto window = wait_for_saver_window();
    ASSERT_TRUE(window) << log();
    ASSERT_TRUE(wait_for_focus(window->id)) << log();

    if (item.early) {
      perform(*x, *item.early);  // at once: the page has just called ready
      expect_seen(*item.early, true);
    } else {
      ASSERT_TRUE(wait_for_pixel(x->screen_width() / 2, x->screen_height() / 2, kStatusPageBlue,
                                 kStartupTimeout));
    }
    ASSERT_TRUE(still_running_after(milliseconds{1000})) << log();

    expect_ended_only_by(item.ignored, item.ending, true);
  }
};

TEST_F(SaverInputTest, TheFirstRealInputAfterTheArmingDelayEndsItWithStatus0) {
  const InputCase cases[] = {
      {"key", Step{Input::key}, {}, {Input::key}},
      {"click", Step{Input::click, 600, 400}, {}, {Input::click, 600, 400}},
      {"move 60",
       std::nullopt,
       {{Input::move, 601, 400}, {Input::move, 640, 400}, {Input::move, 630, 430}},
       {Input::move, 661, 400}},
  };
  for (const InputCase& item : cases) {
    SCOPED_TRACE(item.name);
    end_by_input(item);
    velune.reset();
  }
}

}  // namespace
}  // namespace velune::e2e
