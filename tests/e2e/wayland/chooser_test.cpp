// The configuration window's file dialog on a Wayland desktop without X: the
// page's "Choose local file..." opens the desktop's own dialog (a window of
// the program's that the compositor lists), closing it cancels the choice,
// and the window runs on and still saves. FLTK's dialog could not even open
// here, and its failure used to end the program with the user's changes.
#include <regex>

#include "wayland/sway_saver.h"

namespace velune::e2e {
namespace {

// The configuration page's primary buttons, as the compositor shows them.
constexpr Rgb kBrandBlue{0x0F, 0x6C, 0xBD};
constexpr Rgb kPageWhite{0xFF, 0xFF, 0xFF};
constexpr const char* kDialogTitle = "Choose File";
constexpr const char* kTypedAddress = "https://velune.invalid/typed";

class SwayChooserTest : public SwaySaverTest {
 protected:
  void click_at(int left, int top) const {
    ASSERT_TRUE(sway({"seat", "-", "cursor", "set", std::to_string(left), std::to_string(top)}));
    click();
  }
  void click_at(const Box& box) const { click_at(box.center_x(), box.center_y()); }

  // The largest patch of the primary buttons' blue in the area, once one of
  // a button's size shows.
  std::optional<Box> wait_for_blue_button(const Box& area) const {
    std::optional<Box> button;
    wait_until([&] {
      button = largest_patch(output_image(screen), kBrandBlue, 8, area);
      return button && button->width > 60 && button->height > 20;
    });
    return button;
  }

  Box footer() const { return Box{0, screen.area.height - 100, screen.area.width, 100}; }

  // The footer's buttons left to right (preview, add, cancel, save) once the page has
  // drawn them undimmed: no dialog of the page's is open.
  std::vector<Box> footer_buttons() const {
    const auto save = wait_for_blue_button(footer());
    if (!save) return {};
    std::vector<Box> buttons;
    for (Box run : runs_in_row(output_image(screen), save->y, kPageWhite, 24)) {
      if (run.width < 30) continue;
      run.y = save->y;
      run.height = save->height;
      buttons.push_back(run);
    }
    return buttons;
  }

  // Whether the compositor lists a window of the program's with the title.
  bool program_has_window(const std::string& title) const {
    const std::string tree = window_tree();
    // A window's "name" comes before its "pid", with no object between.
    const std::regex window("\"name\": \"" + title + "\"[^{}]*?\"pid\": (\\d+)");
    for (auto match = std::sregex_iterator(tree.begin(), tree.end(), window);
         match != std::sregex_iterator(); ++match) {
      if (std::stoi((*match)[1]) == velune->pid()) return true;
    }
    return false;
  }

  SwayOutput screen;
};

TEST_F(SwayChooserTest, TheDesktopsDialogOpensCancelsAndTheWindowStillSaves) {
  screen = at_least_outputs(1).at(0);
  // A window opens on the focused output: the one the test looks at, also
  // where an earlier test has added another.
  ASSERT_TRUE(sway({"focus", "output", screen.name}));
  start(ProcessSpec{VELUNE_PROGRAM, {"/c"}, sway_client_environment()});

  const std::vector<Box> buttons = footer_buttons();
  ASSERT_EQ(buttons.size(), 4U) << log();
  click_at(buttons.at(1));
  const Box above_footer{0, 0, screen.area.width, screen.area.height - 100};
  const auto add = wait_for_blue_button(above_footer);
  ASSERT_TRUE(add) << "the add dialog did not open\n" << log();

  // The address field has the keyboard; "Choose local file..." is next.
  type_keys({"-k", "Tab", "-s", "300", "-k", "Return"});
  ASSERT_TRUE(wait_until([&] { return program_has_window(kDialogTitle); })) << "no file dialog\n"
                                                                            << log();
  save_png(output_image(screen), "wayland-file-dialog");

  // Closed as the desktop closes a window: nothing chosen. (Escape typed by
  // wtype, whose keyboard comes with a keymap of its own, moves none of GTK
  // 3's key bindings here, though its letters do reach the dialog.)
  ASSERT_TRUE(sway({"[title=\"" + std::string(kDialogTitle) + "\"]", "kill"}));
  ASSERT_TRUE(wait_until([&] { return !program_has_window(kDialogTitle); }, kShortTimeout))
      << "the dialog stays open";
  ASSERT_TRUE(still_running_after(milliseconds{500})) << log();

  // The page answers again: back to the field, an address typed and added
  // (Tab past "Choose local file..." and "Cancel"; keys reach the page in
  // order, so "Add" comes after the whole address), and saved.
  type_keys({"-M", "shift", "-k", "Tab", "-m", "shift", "-s", "300", kTypedAddress, "-k", "Tab",
             "-k", "Tab", "-k", "Tab", "-k", "Return"});
  const std::vector<Box> after = footer_buttons();
  ASSERT_EQ(after.size(), 4U) << "the add dialog stays open\n" << log();
  save_png(output_image(screen), "wayland-file-dialog-cancelled");
  click_at(after.at(3));
  ASSERT_EQ(velune->wait_for_exit(), exited_with(0)) << log();
  const std::string saved = read_text_file(config_home / "velune" / "config.json");
  EXPECT_NE(saved.find(std::string("\"uri\": \"") + kTypedAddress + "\""), std::string::npos)
      << saved;
  EXPECT_NE(velune->standard_output().find("Parsed StoredConfig: "), std::string::npos) << log();
}

}  // namespace
}  // namespace velune::e2e
