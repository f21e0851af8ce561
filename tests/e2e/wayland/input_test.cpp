// On Wayland the program sees only input meant for its own windows, and it
// sees it before the page: a key, a click or a pointer moved 50 pixels from
// where it rested ends "/s" with status 0 and nothing left running,
// whether the page is plain, filled by a frame of another site, or hung; a
// move of 25 pixels does not.
#include "wayland/sway_saver.h"

namespace velune::e2e {
namespace {

// fixtures/frame.html, and fixtures/hanging-page.html once it hangs.
constexpr Rgb kFrameTeal{0x20, 0x80, 0x80};
constexpr Rgb kHungPurple{0xA0, 0x40, 0x80};

enum class Ending { key, click, move };

class SwayInputTest : public SwaySaverTest {
 protected:
  std::filesystem::path page_for(const std::string& fixture) {
    if (fixture == "status-page.html") return status_page();
    if (fixture != "iframe-page.html") return fixture_page(fixture);
    // Another origin than the page's own (a file).
    server.serve("/frame.html", "text/html; charset=utf-8",
                 read_text_file(fixture_page("frame.html")));
    return fixture_page(fixture, {{"FRAME", server.address("/frame.html")}});
  }

  void end_by(const std::string& fixture, Rgb ready_colour, Ending ending) {
    select_source(file_address(page_for(fixture)));
    start_on_sway({"/s"});
    ASSERT_TRUE(wait_for_layout_pixel(640, 300, ready_colour)) << log();
    // Armed: half a second after the page showed.
    ASSERT_TRUE(still_running_after(milliseconds{1000})) << log();
    if (ending == Ending::move) {
      move_pointer_by(25, 0);
      EXPECT_TRUE(still_running_after(milliseconds{1500})) << "25 pixels ended it\n" << log();
    }
    end_it_by(ending, 25);  // a move: 50 from where it rested
  }

  // Ends the run by the input (a move of that many pixels, which takes the
  // pointer 50 from where it rested), and puts the pointer back to rest for
  // the next case.
  void end_it_by(Ending ending, int move_pixels) {
    switch (ending) {
      case Ending::key:
        type_key();
        break;
      case Ending::click:
        click();
        break;
      case Ending::move:
        move_pointer_by(move_pixels, 0);
        break;
    }
    EXPECT_EQ(velune->wait_for_exit(kShortTimeout), exited_with(0)) << log();
    expect_no_process_left();
    if (ending == Ending::move) move_pointer_by(-50, 0);
  }
};

TEST_F(SwayInputTest, KeyClickAndFiftyPixelsEndItWhateverThePageDoes) {
  struct Page {
    const char* fixture;
    Rgb ready_colour;
  };
  const Page pages[] = {
      {"status-page.html", kStatusPageBlue},
      {"iframe-page.html", kFrameTeal},
      {"hanging-page.html", kHungPurple},
  };
  const std::pair<const char*, Ending> endings[] = {
      {"key", Ending::key}, {"click", Ending::click}, {"move", Ending::move}};
  for (const Page& page : pages) {
    for (const auto& [name, ending] : endings) {
      SCOPED_TRACE(std::string(page.fixture) + ", " + name);
      end_by(page.fixture, page.ready_colour, ending);
      velune.reset();
    }
  }
}

// As on X11, from the first moment: the page is still loading (its script
// held at the server), its windows transparent.
TEST_F(SwayInputTest, InputBeforeThePageIsReadyEndsItToo) {
  const std::pair<const char*, Ending> endings[] = {
      {"key", Ending::key}, {"click", Ending::click}, {"move", Ending::move}};
  for (const auto& [name, ending] : endings) {
    SCOPED_TRACE(name);
    server.hold("/gate.js");
    select_source(file_address(status_page()));
    start_on_sway({"/s"});
    ASSERT_TRUE(server.wait_for_request("/gate.js")) << log();
    // Armed: half a second after the start.
    ASSERT_TRUE(still_running_after(milliseconds{1000})) << log();
    end_it_by(ending, 50);
    server.release("/gate.js");
    velune.reset();
  }
}

}  // namespace
}  // namespace velune::e2e
