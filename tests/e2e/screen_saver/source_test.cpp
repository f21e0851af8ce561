// What "/s" shows for the selected source: the default screen saver (the
// wordmark bouncing on black) when nothing is selected or the selected
// built-in page is missing, and a web address exactly as stored.
#include <algorithm>

#include "screen_saver/support.h"

namespace velune::e2e {
namespace {

using SaverSourceTest = SaverTest;

// The rectangle holding the image's bright pixels (the wordmark, in any of
// its colours, on black).
struct Box {
  int left = 0;
  int top = 0;
  int right = -1;  // inclusive; right < left when there is none
  int bottom = -1;
  int width() const { return right - left + 1; }
  int height() const { return bottom - top + 1; }
};

bool is_bright(Rgb colour) {
  return std::max({colour.red, colour.green, colour.blue}) > 96;
}
bool is_dark(Rgb colour) {
  return std::max({colour.red, colour.green, colour.blue}) <= 16;
}

Box bright_box(const Image& image) {
  Box box{image.width, image.height, -1, -1};
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      if (!is_bright(image.pixel(x, y))) continue;
      box.left = std::min(box.left, x);
      box.top = std::min(box.top, y);
      box.right = std::max(box.right, x);
      box.bottom = std::max(box.bottom, y);
    }
  }
  return box;
}

double dark_share(const Image& image) {
  int dark = 0;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) dark += is_dark(image.pixel(x, y)) ? 1 : 0;
  }
  return static_cast<double>(dark) / (static_cast<double>(image.width) * image.height);
}

// The wordmark is a fifth of the screen's width and about a seventh of
// that high; the rest is black.
bool shows_the_wordmark(const Image& screen) {
  const Box box = bright_box(screen);
  return dark_share(screen) > 0.95 && box.width() > screen.width / 10 &&
         box.width() <= screen.width / 5 + 2 && box.height() > 8 &&
         box.height() <= screen.width / 5 * 59 / 424 + 4;
}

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
    const Box from = bright_box(first);
    Image later;
    EXPECT_TRUE(wait_until(
        [&] {
          later = capture_screen(*x);
          const Box to = bright_box(later);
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
