// What "/s" shows for the selected source: the default screen saver (the
// wordmark bouncing on black) when nothing is selected or the selected
// built-in page is missing, and a web address exactly as stored.
#include "screen_saver/support.h"

namespace velune::e2e {
namespace {

using SaverSourceTest = SaverTest;

TEST_F(SaverSourceTest, TheDefaultSaverBouncesTheWordmarkOnBlack) {
  struct Case {
    const char* name;
    const char* selected;  // nullptr: no settings file
  };
  const Case cases[] = {
      {"no-settings", nullptr},
      {"missing-builtin", "screensavers/nope/index.html"},
      {"default-by-address", "screensavers/default/index.html"},
  };
  for (const Case& item : cases) {
    SCOPED_TRACE(item.name);
    if (item.selected != nullptr) select_source(item.selected);
    start_velune({"/s"});
    const auto window = wait_for_saver_window();
    ASSERT_TRUE(window) << log();
    ASSERT_TRUE(wait_for_focus(window->id)) << log();

    Image first;
    ASSERT_TRUE(wait_until([&] {
      first = capture_screen(*x);
      return shows_the_wordmark(first);
    })) << log();
    const BrightBox from = bright_box(first);
    Image later;
    EXPECT_TRUE(wait_until(
        [&] {
          later = capture_screen(*x);
          const BrightBox to = bright_box(later);
          // Diagonal motion: both coordinates change.
          return shows_the_wordmark(later) && std::abs(to.left - from.left) >= 20 &&
                 std::abs(to.top - from.top) >= 20;
        },
        kShortTimeout, milliseconds{100}))
        << "the wordmark did not move from " << from.left << "," << from.top;
    save_png(first, std::string("default-saver-") + item.name + "-1");
    save_png(later, std::string("default-saver-") + item.name + "-2");
    EXPECT_EQ(velune->standard_error(), "");
    velune.reset();
  }
}

// Percent escapes, a plus and an escaped slash: any re-encoding or decoding
// on the way would change what the server sees.
TEST_F(SaverSourceTest, AWebAddressIsRequestedExactlyAsStored) {
  const std::string target = "/page%20one.html?a=1&b=%C3%A9&c=%2F+%25";
  server.serve(target, "text/html; charset=utf-8", read_text_file(status_page()));
  select_source(server.address(target));
  start_velune({"/s"});

  ASSERT_TRUE(server.wait_for_request(target)) << log();
  EXPECT_EQ(server.requests().front(), target);
  const auto window = wait_for_saver_window();
  ASSERT_TRUE(window) << log();
  EXPECT_TRUE(wait_for_focus(window->id)) << log();
  EXPECT_TRUE(wait_for_pixel(x->screen_width() / 2, x->screen_height() / 2, kStatusPageBlue,
                             kStartupTimeout));
  save_png(capture_screen(*x), "web-address-page");
}

// The window loads its page black while it is still transparent, so the
// screen never flashes white; once shown, a page without a background of
// its own is drawn on white, as a browser draws it.
TEST_F(SaverSourceTest, APageWithoutABackgroundOfItsOwnShowsOnWhite) {
  server.serve("/plain.html", "text/html; charset=utf-8",
               "<!doctype html><title>plain</title><p>Nothing but text.</p>");
  select_source(server.address("/plain.html"));
  start_velune({"/s"});
  const auto window = wait_for_saver_window();
  ASSERT_TRUE(window) << log();
  ASSERT_TRUE(wait_for_focus(window->id)) << log();
  EXPECT_TRUE(wait_for_pixel(x->screen_width() / 2, x->screen_height() / 2, Rgb{255, 255, 255},
                             kStartupTimeout));
  save_png(capture_screen(*x), "page-without-background");
}

}  // namespace
}  // namespace velune::e2e
