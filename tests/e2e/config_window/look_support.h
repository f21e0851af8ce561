// The configuration window in each of its looks (light and dark, English
// and Simplified Chinese), for the tests that go through all four.
#pragma once

#include <cstdlib>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

#include "config_window/support.h"

namespace velune::e2e {

constexpr Rgb kDarkBrandBlue{0x11, 0x5E, 0xA3};  // primary buttons, web dark theme

// The "Rotation" tab, right of the first one at the top of the window (the
// Chinese names are shorter).
inline constexpr int kRotationTabX = 200;
inline constexpr int kRotationTabXChinese = 98;
inline constexpr int kTabsY = 42;
// The middle of the row that adds a page, and of the rotation's first two
// pages.
inline constexpr int kAddRowY = 168;
// The right edge of the list, and of the rotation's settings: the preview
// stands right of them.
inline constexpr int kListRight = 470;
inline constexpr int kAddButtonRight = 617;  // "Add to rotation", left of the preview
inline constexpr int kPageRowsY[] = {280, 324};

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
    return hover_box(24, row_center_y(row), 300, row_center_y(row) - 30,
                     "entry " + std::to_string(row));
  }

  // The same for any box: the pointer at (pointer_x, y), the box's colour
  // taken at (sample_x, sample_y) once it differs from the page's. The box
  // lies within kBand above and below y (an entry is 70 pixels high).
  static constexpr int kBand = 40;
  Hovered hover_box(int pointer_x, int y, int sample_x, int sample_y, const std::string& what) {
    x->move_pointer_to(window.root_x + pointer_x, window.root_y + y);
    // Settled where the box is (the preview beside it moves on), for longer
    // than a tooltip takes to show, or the last one to go: a quarter of a
    // second after the pointer moves.
    const auto band = [&] {
      return capture(*x, window.root_x, window.root_y + y - kBand, kListRight, 2 * kBand);
    };
    Image image = shot();
    Image seen = band();
    const bool settled = wait_until([&] {
      pause_for(milliseconds{400});
      Image now = band();
      const bool same = now == seen;
      seen = std::move(now);
      image = shot();
      return same && image.pixel(sample_x, sample_y) != page_colour(image);
    });
    if (!settled) {
      save_png(image, "config-window-not-hovered");
      throw std::runtime_error(what + " never showed hovered");
    }
    const Box around{0, y - kBand, kListRight, 2 * kBand};
    const auto box = largest_patch(image, image.pixel(sample_x, sample_y), 2, around);
    if (!box) throw std::runtime_error("no box for " + what);
    return {*box, std::move(image)};
  }

  // Opens the rotation's view: the footer keeps Preview, Cancel and Save.
  void open_rotation_view(const Look& look) {
    rest_pointer();
    click(look.chinese ? kRotationTabXChinese : kRotationTabX, kTabsY);
    rest_pointer();
    if (!wait_until([&] { return footer_buttons().size() == 3; })) {
      throw std::runtime_error("the rotation view never showed\n" + program_log());
    }
  }

  // The rotation's row around y: the pointer in the row's left padding,
  // clear of its name.
  Hovered hover_rotation_row(int y) { return hover_box(23, y, 23, y, "the rotation's row"); }

  static inline std::unique_ptr<TempDir> locales_;
  static inline bool locale_ready_ = false;
};

}  // namespace velune::e2e
