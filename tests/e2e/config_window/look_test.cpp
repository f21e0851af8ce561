// The configuration window in its four looks: light and dark, English and
// Simplified Chinese. WebKitGTK gives the page the process's locale as
// navigator.language (LANG=zh_CN.UTF-8 gives "zh-CN" once that locale is
// installed) and the GTK theme's preference as prefers-color-scheme
// (GTK_THEME=Adwaita:dark). The screenshots, config-window-<look>.png,
// are the README's (docs/screenshots). In each look the labels of the
// footer's buttons and the names of the entries sit in the middle of their
// boxes, as measured on the screen.
#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>

#include "config_window/support.h"

namespace velune::e2e {
namespace {

constexpr Rgb kDarkBrandBlue{0x11, 0x5E, 0xA3};  // primary buttons, web dark theme

int brightness(Rgb colour) {
  return (colour.red + colour.green + colour.blue) / 3;
}

struct Look {
  const char* name;
  bool dark;
  bool chinese;
  const char* title;  // as the page sets it
};
constexpr Look kLooks[] = {
    {"light-en", false, false, "Velune Configuration"},
    {"dark-en", true, false, "Velune Configuration"},
    {"light-zh", false, true, "Velune \xE8\xAE\xBE\xE7\xBD\xAE"},  // "Velune 设置"
    {"dark-zh", true, true, "Velune \xE8\xAE\xBE\xE7\xBD\xAE"},
};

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

class ConfigWindowLookTest : public ConfigWindowTest {
 protected:
  // The Chinese locale, compiled into a folder of the test's own (LOCPATH)
  // so that the machine's locale list stays as it is.
  static void SetUpTestSuite() {
    locales_ = std::make_unique<TempDir>("velune-locales");
    const std::string command = "localedef -i zh_CN -f UTF-8 '" +
                                (locales_->path() / "zh_CN.UTF-8").string() + "' >/dev/null 2>&1";
    locale_ready_ = std::system(command.c_str()) == 0;
  }
  static void TearDownTestSuite() { locales_.reset(); }

  // Starts the window in the look and waits for its page, with the pointer
  // off the window: no entry or button is hovered.
  void open_in(const Look& look) {
    std::map<std::string, std::string> environment;
    if (look.dark) environment["GTK_THEME"] = "Adwaita:dark";
    if (look.chinese) {
      environment["LANG"] = "zh_CN.UTF-8";
      environment["LOCPATH"] = locales_->path().string();
    }
    primary = look.dark ? kDarkBrandBlue : kBrandBlue;
    start({"/c"}, environment);
    wait_for_window();
    wait_for_page();
    x->move_pointer_to(0, 0);
  }

  // An entry's box shows only while the entry is hovered or selected: the
  // pointer rests in the entry's left padding (clear of its text) until the
  // entry's colour has settled. Gives the box and the picture it is in.
  struct Hovered {
    Box box;
    Image image;
  };
  Hovered hover_row(int row) {
    x->move_pointer_to(window.root_x + 24, window.root_y + row_center_y(row));
    Image image = shot();
    const bool settled = wait_until([&] {
      pause_for(milliseconds{100});
      Image now = shot();
      const bool same = now == image;
      image = std::move(now);
      return same && row_background(image, row) != page_colour(image);
    });
    if (!settled)
      throw std::runtime_error("entry " + std::to_string(row) + " never showed hovered");
    const Box around{0, row_center_y(row) - 30, window.width, 60};
    const auto box = largest_patch(image, row_background(image, row), 2, around);
    if (!box) throw std::runtime_error("no box for entry " + std::to_string(row));
    return {*box, std::move(image)};
  }

  static inline std::unique_ptr<TempDir> locales_;
  static inline bool locale_ready_ = false;
};

TEST_F(ConfigWindowLookTest, FollowsTheLocaleAndTheThemePreference) {
  ASSERT_TRUE(locale_ready_) << "localedef could not build zh_CN.UTF-8 (Debian: locales)";
  write_config(fixture("two-sources.json"));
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

    x->request_close(window.id);
    EXPECT_EQ(program->wait_for_exit(), exited_with(0)) << program_log();
  }
}

// The labels of the footer's buttons and the names of the entries sit in the
// middle of their boxes, measured on the screen: the ink of the text against
// the button's border or the entry's background. The fonts the page names
// decide where the baseline falls in the line; the locale's default font
// puts it elsewhere.
TEST_F(ConfigWindowLookTest, TextSitsInTheMiddleOfItsButtonsAndEntries) {
  ASSERT_TRUE(locale_ready_) << "localedef could not build zh_CN.UTF-8 (Debian: locales)";
  write_config(fixture("two-sources.json"));
  const char* const labels[] = {"add", "cancel", "save"};
  for (const Look& look : kLooks) {
    SCOPED_TRACE(look.name);
    open_in(look);
    const std::vector<Box> buttons = footer_buttons();
    ASSERT_EQ(buttons.size(), 3U) << program_log();
    pause_for(milliseconds{500});  // the last frame of the buttons' transitions
    const Image image = shot();
    for (std::size_t i = 0; i < buttons.size(); ++i) {
      SCOPED_TRACE(labels[i]);
      // Inside the border; the fill is in the left padding, clear of the label.
      const Box& button = buttons[i];
      const Box inside{button.x + 2, button.y + 2, button.width - 4, button.height - 4};
      const Rgb fill = image.pixel(button.x + 2, button.center_y());
      const auto ink = box_unlike(image, inside, fill, kInkTolerance);
      ASSERT_TRUE(ink) << "no label";
      EXPECT_LE(std::abs(half_pixels_below_middle(button, *ink)), 1) << where(button, *ink);
    }
    for (int row = 0; row < 3; ++row) {
      SCOPED_TRACE("entry " + std::to_string(row));
      const auto [entry, image_of_entry] = hover_row(row);
      // Between the check box and the remove button.
      const Box text{56, entry.y + 1, window.width - 60 - 56, entry.height - 2};
      const Rgb background = row_background(image_of_entry, row);
      const auto ink = box_unlike(image_of_entry, text, background, kInkTolerance);
      ASSERT_TRUE(ink) << "no name";
      EXPECT_LE(std::abs(half_pixels_below_middle(entry, *ink)), 1) << where(entry, *ink);
    }
    x->request_close(window.id);
    EXPECT_EQ(program->wait_for_exit(), exited_with(0)) << program_log();
  }
}

}  // namespace
}  // namespace velune::e2e
