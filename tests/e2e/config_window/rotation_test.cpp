// The rotation arranged in the real window, with the keyboard as a person
// would, in English and in Simplified Chinese: "Save and close" writes both
// files exactly, the window shows the stored rotation when it opens again,
// and Cancel writes neither.
#include "config_window/look_support.h"

// After GoogleTest: Xlib's macros (None, Bool) would break its headers.
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace velune::e2e {
namespace {

// The rotation's switch, under the tabs.
constexpr int kSwitchX = 48;
constexpr int kSwitchY = 88;

class ConfigWindowRotationTest : public ConfigWindowLookTest {
 protected:
  // Shift+Tab: focus back to the control before.
  void shift_tab() const {
    Display* display = x->display();
    const KeyCode shift = XKeysymToKeycode(display, XK_Shift_L);
    XTestFakeKeyEvent(display, shift, True, CurrentTime);
    XSync(display, False);
    x->key_tap("Tab");
    XTestFakeKeyEvent(display, shift, False, CurrentTime);
    XSync(display, False);
  }

  // Keys and a pause for the page to take them, one after another.
  void keys(std::initializer_list<const char*> names) {
    for (const char* name : names) {
      keyboard->tap(name);
      pause_for(milliseconds{150});
    }
  }
  void type(std::string_view text) {
    keyboard->type(text);
    pause_for(milliseconds{150});
  }
};

TEST_F(ConfigWindowRotationTest, ARotationBuiltWithTheKeyboardIsSavedBesideTheConfiguration) {
  ASSERT_TRUE(locale_ready_) << "localedef could not build zh_CN.UTF-8 (Debian: locales)";
  for (const Look& look : {kLooks[0], kLooks[2]}) {  // English and Chinese, light
    SCOPED_TRACE(look.name);
    std::filesystem::remove(rotation_path());
    write_config(fixture("two-sources.json"));
    open_in(look);
    open_rotation_view(look);
    // A click turns the rotation on, and the focus stays on its switch;
    // from there the keys choose a page on each monitor and add the first
    // custom source, then the second.
    click(kSwitchX, kSwitchY);
    rest_pointer();
    const Box switch_area{kSwitchX - 20, kSwitchY - 10, 40, 20};
    ASSERT_TRUE(wait_until([&] { return largest_patch(shot(), primary, 8, switch_area); }))
        << "the switch never showed on; keyboard focus on window " << x->focus_window() << "\n"
        << program_log();
    keys({"Tab", "Tab", "Down", "Tab", "Down", "Tab", "space"});
    shift_tab();
    keys({"Down", "Tab", "space"});
    // Past the preview's Play, through the first page's time (its text
    // selected as the focus comes), past "Stays" to its zoom; then to the
    // second page's "Stays".
    keys({"Tab", "Tab"});
    type("300");
    keys({"Tab", "Tab"});
    type("150");
    keys({"Tab", "Tab", "Tab", "Tab", "space"});
    // The page takes keys in order but may lag behind them: the last one
    // ticks the second page's "Stays", whose box turns blue.
    rest_pointer();
    const Box second_stays{600, kPageRowsY[1] - 12, 40, 24};
    const bool ticked = wait_until([&] { return largest_patch(shot(), primary, 8, second_stays); });
    save_png(shot(), std::string("config-window-rotation-built-") + look.name);
    EXPECT_TRUE(ticked) << "the second page's Stays never showed ticked";

    click(wait_for_page());  // "Save and close"
    ASSERT_EQ(program->wait_for_exit(), exited_with(0)) << program_log();
    EXPECT_EQ(read_config(), fixture("two-sources-saved.json"));
    EXPECT_EQ(read_text_file(rotation_path()), fixture("rotation-built.json")) << program_log();
    EXPECT_NE(program->standard_output().find("Saving rotation: " + fixture("rotation-built.json")),
              std::string::npos)
        << program_log();
  }
}

TEST_F(ConfigWindowRotationTest, TheStoredRotationShowsAndCancelWritesNeitherFile) {
  write_config(fixture("two-sources.json"));
  home_.write(std::filesystem::path("velune") / "rotation.json", fixture("rotation-built.json"));
  open_in(kLooks[0]);
  open_rotation_view(kLooks[0]);
  // Changed, then left: the rotation is switched off and a page taken out.
  keys({"Tab", "space"});
  pause_for(milliseconds{500});
  const Image image = shot();
  save_png(image, "config-window-rotation-stored");
  // The two stored pages stand in two rows with their names.
  for (const int row_y : kPageRowsY) {
    EXPECT_GT(pixels_unlike(image, Box{28, row_y - 8, 150, 16}, page_colour(image), 60), 10)
        << "no page at " << row_y;
  }
  const std::vector<Box> buttons = footer_buttons();
  ASSERT_EQ(buttons.size(), 3U) << "Preview, Cancel and Save and close";
  click(buttons[1]);
  EXPECT_EQ(program->wait_for_exit(), exited_with(0)) << program_log();
  EXPECT_EQ(read_config(), fixture("two-sources.json"));
  EXPECT_EQ(read_text_file(rotation_path()), fixture("rotation-built.json"));
  EXPECT_EQ(program->standard_output().find("Saving"), std::string::npos) << program_log();
}

// Ten thousand pages (as an administrator's script may write them): the
// view shows at once, a part of the list at a time, and "Save and close"
// writes every page back as it was.
TEST_F(ConfigWindowRotationTest, TenThousandPagesShowAtOnceAndAreSavedWhole) {
  write_config(fixture("two-sources.json"));
  const std::string uris[] = {"https://velune.invalid/aurora",
                              "data:text/html,<body style='margin:0;background:rgb(32,128,128)'>"
                              "</body>"};
  std::string text =
      "{\n  \"enabled\": true,\n  \"order\": \"listed\",\n  \"monitors\": \"same\",\n  "
      "\"pages\": [";
  for (int index = 0; index < 10000; ++index) {
    // The first fifty are Aurora, the rest Teal, a shorter name.
    text += std::string(index == 0 ? "" : ",") + "\n    {\n      \"uri\": \"" +
            uris[index < 50 ? 0 : 1] +
            "\",\n      \"seconds\": " + std::to_string(2 + index % 1000) + "\n    }";
  }
  text += "\n  ]\n}";
  home_.write(std::filesystem::path("velune") / "rotation.json", text);
  open_in(kLooks[0]);
  open_rotation_view(kLooks[0]);
  const Box first_row{28, kPageRowsY[0] - 8, 150, 16};
  EXPECT_TRUE(wait_until(
      [&] {
        const Image image = shot();
        return pixels_unlike(image, first_row, page_colour(image), 60) > 10;
      },
      kShortTimeout))
      << "the first page's row never showed";
  save_png(shot(), "config-window-rotation-ten-thousand");

  // Between the list and the footer, the way to the later pages: the
  // rightmost of what stands there. The first row then shows page 51,
  // whose name is shorter.
  const Box save = wait_for_page();
  const auto first_name_width = [&] {
    const Image now = shot();
    const auto ink = box_unlike(now, first_row, page_colour(now), 60);
    return ink ? ink->width : 0;
  };
  const int aurora_width = first_name_width();
  const Image before = shot();
  const int pager_y = save.y - 20;
  const std::vector<Box> pager = runs_in_row(before, pager_y, page_colour(before), 24);
  ASSERT_FALSE(pager.empty()) << "nothing between the list and the footer";
  click(pager.back().center_x(), pager_y);
  rest_pointer();
  EXPECT_TRUE(wait_until([&] {
    const int width = first_name_width();
    return width > 0 && width < aurora_width;
  })) << "the later pages never showed";
  save_png(shot(), "config-window-rotation-ten-thousand-later");

  click(save);  // "Save and close"
  ASSERT_EQ(program->wait_for_exit(), exited_with(0)) << program_log();
  EXPECT_EQ(read_config(), fixture("two-sources-saved.json"));
  EXPECT_TRUE(read_text_file(rotation_path()) == text) << "the rotation did not come back whole";
}

}  // namespace
}  // namespace velune::e2e
