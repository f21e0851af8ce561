// The configuration window in its four looks: light and dark, English and
// Simplified Chinese. WebKitGTK gives the page the process's locale as
// navigator.language (LANG=zh_CN.UTF-8 gives "zh-CN" once that locale is
// installed) and the GTK theme's preference as prefers-color-scheme
// (GTK_THEME=Adwaita:dark). The screenshots, config-window-<look>.png and
// config-window-rotation-<look>.png, are the README's (docs/screenshots). In
// each look the labels of the buttons and the names of the entries and of
// the rotation's pages sit in the middle of their boxes, as measured on the
// screen.
#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>

#include "config_window/look_support.h"

namespace velune::e2e {
namespace {

int brightness(Rgb colour) {
  return (colour.red + colour.green + colour.blue) / 3;
}

// How far a text's ink sits below the middle of its box, in half pixels
// (negative: above): the space above it less the space below it. An ink of
// odd height in a box of even height (or the other way round) is half a
// pixel off at best, so a centred text is within one half pixel.
int half_pixels_below_middle(const Box& box, const Box& ink) {
  return (ink.y - box.y) - (box.bottom() - ink.bottom());
}

// For failure messages: where the ink lies in its box.
std::string where(const Box& box, const Box& ink) {
  std::ostringstream text;
  text << "ink rows " << ink.y << "-" << ink.bottom() << " in rows " << box.y << "-" << box.bottom()
       << ": " << half_pixels_below_middle(box, ink) / 2.0 << " px below the middle";
  return text.str();
}

// Ink: a pixel this far from the background in some channel (the body of a
// glyph, not the faint edge of its anti-aliasing).
constexpr int kInkTolerance = 40;

TEST_F(ConfigWindowLookTest, FollowsTheLocaleAndTheThemePreference) {
  ASSERT_TRUE(locale_ready_) << "localedef could not build zh_CN.UTF-8 (Debian: locales)";
  write_config(fixture("two-sources.json"));
  home_.write(std::filesystem::path("velune") / "rotation.json", fixture("rotation-built.json"));
  for (const Look& look : kLooks) {
    SCOPED_TRACE(look.name);
    open_in(look);
    // The selected entry stands out from the page in both themes.
    const auto selection_shows = [&] {
      const Image now = shot();
      return std::abs(brightness(row_background(now, 1)) - brightness(page_colour(now))) > 8;
    };
    ASSERT_TRUE(wait_until(selection_shows)) << program_log();
    EXPECT_TRUE(
        x->wait_for_info(window.id, [&](const WindowInfo& now) { return now.title == look.title; }))
        << "title " << x->info(window.id).value_or(WindowInfo{}).title;

    // The preview shows its page (here the default saver, in place of an
    // address that cannot be loaded).
    const Box pane{484, 108, 396, 200};
    EXPECT_TRUE(wait_until([&] {
      return pixels_unlike(shot(), pane, Rgb{0, 0, 0}, 60) > 20;
    })) << "the preview stays black\n"
        << program_log();
    pause_for(milliseconds{500});  // the last frame of the buttons' transitions
    const Image image = shot();
    save_png(image, std::string("config-window-") + look.name);
    const Rgb page = page_colour(image);
    if (look.dark) {
      EXPECT_LT(brightness(page), 64);
    } else {
      EXPECT_EQ(page, kPageWhite);
    }
    EXPECT_EQ(row_background(image, 2), page);

    // The rotation's view, with the stored rotation's two pages.
    open_rotation_view(look);
    const auto pages_shown = [&] {
      const Image now = shot();
      return pixels_unlike(now, Box{28, kPageRowsY[1] - 8, 40, 16}, page_colour(now), 60) > 10;
    };
    ASSERT_TRUE(wait_until(pages_shown)) << program_log();
    pause_for(milliseconds{500});
    const Image rotation = shot();
    save_png(rotation, std::string("config-window-rotation-") + look.name);
    EXPECT_EQ(page_colour(rotation), page);

    x->request_close(window.id);
    EXPECT_EQ(program->wait_for_exit(), exited_with(0)) << program_log();
  }
}

// The labels of the footer's buttons and the names of the entries sit in the
// middle of their boxes, measured on the screen: the ink of the text against
// the button's border or the entry's background. The fonts the page names
// decide where the baseline falls in the line; the locale's default font
// puts it elsewhere.
// A button's label in the middle of the button: the ink inside the border
// against the fill, taken in the left padding, clear of the label.
void expect_label_in_the_middle(const Image& image, const Box& button) {
  const Box inside{button.x + 2, button.y + 2, button.width - 4, button.height - 4};
  const Rgb fill = image.pixel(button.x + 2, button.center_y());
  const auto ink = box_unlike(image, inside, fill, kInkTolerance);
  ASSERT_TRUE(ink) << "no label";
  EXPECT_LE(std::abs(half_pixels_below_middle(button, *ink)), 1) << where(button, *ink);
}

// The bordered button whose right edge stands at `right`, around the row y:
// its top and bottom borders found along a column inside its right padding,
// its left border along its top border.
std::optional<Box> button_ending_at(const Image& image, int right, int y, Rgb page) {
  const int column = right - 8;
  int top = y;
  int bottom = y;
  while (top > 0 && is_near(image.pixel(column, top), page, 24)) --top;
  while (bottom < image.height - 1 && is_near(image.pixel(column, bottom), page, 24)) ++bottom;
  for (const Box& run : runs_in_row(image, top, page, 24)) {
    if (run.right() >= column) return Box{run.x, top, run.width, bottom - top + 1};
  }
  return std::nullopt;
}

TEST_F(ConfigWindowLookTest, TextSitsInTheMiddleOfItsButtonsAndEntries) {
  ASSERT_TRUE(locale_ready_) << "localedef could not build zh_CN.UTF-8 (Debian: locales)";
  write_config(fixture("two-sources.json"));
  home_.write(std::filesystem::path("velune") / "rotation.json", fixture("rotation-built.json"));
  const char* const labels[] = {"preview", "add", "cancel", "save"};
  for (const Look& look : kLooks) {
    SCOPED_TRACE(look.name);
    open_in(look);
    const std::vector<Box> buttons = footer_buttons();
    ASSERT_EQ(buttons.size(), 4U) << program_log();
    pause_for(milliseconds{500});  // the last frame of the buttons' transitions
    const Image image = shot();
    for (std::size_t i = 0; i < buttons.size(); ++i) {
      SCOPED_TRACE(labels[i]);
      expect_label_in_the_middle(image, buttons[i]);
    }
    for (int row = 0; row < 3; ++row) {
      SCOPED_TRACE("entry " + std::to_string(row));
      const auto [entry, image_of_entry] = hover_row(row);
      // The name and the address under it, between the picture and the
      // entry's buttons.
      const Box text{kRowTextX, entry.y + 1, 370 - kRowTextX, entry.height - 2};
      const Rgb background = row_background(image_of_entry, row);
      const auto ink = box_unlike(image_of_entry, text, background, kInkTolerance);
      ASSERT_TRUE(ink) << "no name";
      // Two lines of two sizes, whose glyphs (an address's brackets and
      // commas) reach lower or not: their ink within two pixels of the middle.
      EXPECT_LE(std::abs(half_pixels_below_middle(entry, *ink)), 4) << where(entry, *ink);
    }

    // The rotation's view: its footer, its add button, its pages' names.
    open_rotation_view(look);
    const std::vector<Box> footer = footer_buttons();
    ASSERT_EQ(footer.size(), 3U) << program_log();
    pause_for(milliseconds{500});
    const Image rotation = shot();
    for (std::size_t i = 0; i < footer.size(); ++i) {
      SCOPED_TRACE(i == 0 ? labels[0] : labels[i + 1]);
      expect_label_in_the_middle(rotation, footer[i]);
    }
    {
      SCOPED_TRACE("add to rotation");
      const auto add = button_ending_at(rotation, kAddButtonRight, kAddRowY, page_colour(rotation));
      ASSERT_TRUE(add) << "no add button";
      EXPECT_GT(add->width, 60);
      expect_label_in_the_middle(rotation, *add);
    }
    for (const int y : kPageRowsY) {
      SCOPED_TRACE("page at " + std::to_string(y));
      const auto [row, image_of_row] = hover_rotation_row(y);
      // The name, left of the time's field.
      const Box text{28, row.y + 1, 180, row.height - 2};
      const auto ink = box_unlike(image_of_row, text, image_of_row.pixel(23, y), kInkTolerance);
      ASSERT_TRUE(ink) << "no name";
      EXPECT_LE(std::abs(half_pixels_below_middle(row, *ink)), 1) << where(row, *ink);
    }
    x->request_close(window.id);
    EXPECT_EQ(program->wait_for_exit(), exited_with(0)) << program_log();
  }
}

}  // namespace
}  // namespace velune::e2e
