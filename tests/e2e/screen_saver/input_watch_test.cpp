// Input ends the show mode whatever the page does. The guard script in the
// page never sees the pointer over a frame of another site that fills the
// window, nor anything once the page's script hangs; the program's own
// watch sees the input all the same, with the guard's rules (a key, a
// click, a move of 50 pixels; smaller moves do not count), and the run ends
// with status 0, leaving no process behind.
#include "screen_saver/support.h"

namespace velune::e2e {
namespace {

// fixtures/frame.html, and fixtures/hanging-page.html once it hangs.
constexpr Rgb kFrameTeal{0x20, 0x80, 0x80};
constexpr Rgb kHungPurple{0xA0, 0x40, 0x80};

struct TrapCase {
  const char* name;
  const char* page;  // in fixtures/
  Rgb ready_colour;  // the screen shows it once the page is as the case needs
  std::vector<Step> ignored;
  Step ending;
};

// From the pointer's resting place, 600,400: 40 pixels and less, then 61.
const std::vector<Step> kSmallMoves{
    {Input::move, 601, 400}, {Input::move, 640, 400}, {Input::move, 630, 430}};
constexpr Step kLongMove{Input::move, 661, 400};

class SaverInputWatchTest : public SaverTest {
 protected:
  std::filesystem::path page_for(const std::string& fixture) {
    if (fixture != "iframe-page.html") return fixture_page(fixture);
    // Another origin than the page's own (a file).
    server.serve("/frame.html", "text/html; charset=utf-8",
                 read_text_file(fixture_page("frame.html")));
    return fixture_page(fixture, {{"FRAME", server.address("/frame.html")}});
  }

  void end_by_input(const TrapCase& item) {
    x->move_pointer_to(600, 400);
    select_source(file_address(page_for(item.page)));
    start_velune({"/s"});
    ASSERT_TRUE(wait_for_saver_window()) << log();
    const int middle_x = x->screen_width() / 2;
    const int middle_y = x->screen_height() / 2;
    ASSERT_TRUE(wait_for_pixel(middle_x, middle_y, item.ready_colour, kStartupTimeout))
        << "the screen shows " << describe(pixel(middle_x, middle_y)) << '\n'
        << log();
    save_png(capture_screen(*x), std::string("input-watch-") + item.name);
    ASSERT_TRUE(still_running_after(milliseconds{1000})) << log();

    expect_ended_only_by(item.ignored, item.ending, false);
  }
};

TEST_F(SaverInputWatchTest, InputEndsTheRunOverAFrameOfAnotherSiteAndOnAHungPage) {
  const TrapCase cases[] = {
      {"frame-move", "iframe-page.html", kFrameTeal, kSmallMoves, kLongMove},
      {"frame-click", "iframe-page.html", kFrameTeal, {}, {Input::click, 600, 400}},
      {"hung-key", "hanging-page.html", kHungPurple, {}, {Input::key}},
      {"hung-click", "hanging-page.html", kHungPurple, {}, {Input::click, 600, 400}},
      {"hung-move", "hanging-page.html", kHungPurple, kSmallMoves, kLongMove},
  };
  for (const TrapCase& item : cases) {
    SCOPED_TRACE(item.name);
    end_by_input(item);
    velune.reset();
  }
}

}  // namespace
}  // namespace velune::e2e
