// The configuration window in its four looks: light and dark, English and
// Simplified Chinese. WebKitGTK gives the page the process's locale as
// navigator.language (LANG=zh_CN.UTF-8 gives "zh-CN" once that locale is
// installed) and the GTK theme's preference as prefers-color-scheme
// (GTK_THEME=Adwaita:dark). The screenshots, config-window-<look>.png,
// are the README's (docs/screenshots).
#include <cstdlib>

#include "config_window/support.h"

namespace velune::e2e {
namespace {

constexpr Rgb kDarkBrandBlue{0x11, 0x5E, 0xA3};  // primary buttons, web dark theme

int brightness(Rgb colour) {
  return (colour.red + colour.green + colour.blue) / 3;
}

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

  static inline std::unique_ptr<TempDir> locales_;
  static inline bool locale_ready_ = false;
};

TEST_F(ConfigWindowLookTest, FollowsTheLocaleAndTheThemePreference) {
  struct Case {
    const char* look;
    bool dark;
    bool chinese;
    const char* title;  // as the page sets it
  };
  const Case cases[] = {
      {"light-en", false, false, "Velune Configuration"},
      {"dark-en", true, false, "Velune Configuration"},
      {"light-zh", false, true, "Velune \xE8\xAE\xBE\xE7\xBD\xAE"},  // "Velune 设置"
      {"dark-zh", true, true, "Velune \xE8\xAE\xBE\xE7\xBD\xAE"},
  };
  ASSERT_TRUE(locale_ready_) << "localedef could not build zh_CN.UTF-8 (Debian: locales)";
  write_config(fixture("two-sources.json"));
  for (const Case& item : cases) {
    SCOPED_TRACE(item.look);
    std::map<std::string, std::string> environment;
    if (item.dark) environment["GTK_THEME"] = "Adwaita:dark";
    if (item.chinese) {
      environment["LANG"] = "zh_CN.UTF-8";
      environment["LOCPATH"] = locales_->path().string();
    }
    primary = item.dark ? kDarkBrandBlue : kBrandBlue;
    start({"/c"}, environment);
    wait_for_window();
    wait_for_page();
    // Off the window: no entry or button is hovered in the picture.
    x->move_pointer_to(0, 0);
    // The selected entry stands out from the page in both themes.
    const auto selection_shows = [&] {
      const Image now = shot();
      const Rgb page = now.pixel(8, window.height / 2);
      return std::abs(brightness(row_background(now, 1)) - brightness(page)) > 8;
    };
    ASSERT_TRUE(wait_until(selection_shows)) << program_log();
    EXPECT_TRUE(
        x->wait_for_info(window.id, [&](const WindowInfo& now) { return now.title == item.title; }))
        << "title " << x->info(window.id).value_or(WindowInfo{}).title;

    pause_for(milliseconds{500});  // the last frame of the buttons' transitions
    const Image image = shot();
    save_png(image, std::string("config-window-") + item.look);
    const Rgb page = image.pixel(8, window.height / 2);
    if (item.dark) {
      EXPECT_LT(brightness(page), 64);
    } else {
      EXPECT_EQ(page, kPageWhite);
    }
    EXPECT_EQ(row_background(image, 2), page);

    x->request_close(window.id);
    EXPECT_EQ(program->wait_for_exit(), exited_with(0)) << program_log();
  }
}

}  // namespace
}  // namespace velune::e2e
