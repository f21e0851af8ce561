// The configuration window of the real program (velune /c), driven as a
// person would: it is found on the screen, looked at in screenshots, and
// used with the pointer and the keyboard. The page's controls are found by
// what they look like (the blue of the primary buttons, the borders of the
// others) rather than by fixed coordinates, and every step waits for the
// page to show its effect: on a busy machine the page may take seconds.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "harness/display_test.h"

#ifndef VELUNE_PROGRAM
#error "VELUNE_PROGRAM must name the velune program"
#endif
#ifndef VELUNE_CONFIG_FIXTURES
#error "VELUNE_CONFIG_FIXTURES must name tests/e2e/config_window/fixtures"
#endif

namespace velune::e2e {

inline constexpr const char* kConfigTitle = "Velune Configuration";
inline constexpr int kConfigWidth = 900;
inline constexpr int kConfigHeight = 560;

// The web light theme's colours, as the X server shows them.
inline constexpr Rgb kPageWhite{0xFF, 0xFF, 0xFF};
inline constexpr Rgb kBrandBlue{0x0F, 0x6C, 0xBD};     // primary buttons
inline constexpr Rgb kSelectedGrey{0xEB, 0xEB, 0xEB};  // the selected entry

// Real input through XTest, paced as a hand would: a click moves, pauses,
// presses, holds and releases; typing gives each character its key (with
// Shift where the keymap says so). A character the keymap lacks borrows a
// spare keycode until the Keyboard goes (remapping back at once would race
// the client's lookup of the key).
void click_at(const XSession& x, int root_x, int root_y);
void pause_for(milliseconds time);

class Keyboard {
 public:
  explicit Keyboard(const XSession& x) : x_(x) {}
  ~Keyboard();
  Keyboard(const Keyboard&) = delete;
  Keyboard& operator=(const Keyboard&) = delete;

  void type(std::string_view utf8);
  void tap(const std::string& keysym_name) const { x_.key_tap(keysym_name); }

 private:
  unsigned char keycode_for(unsigned long keysym, bool& shift);

  const XSession& x_;
  std::map<unsigned long, unsigned char> borrowed_;  // keysym -> spare keycode
};

// One velune process with a configuration folder of the test's own (its
// XDG_CONFIG_HOME), which outlives the process so that a second run (say
// "/s" after "/c") reads what the first one saved.
class ConfigWindowTest : public DisplayTest {
 protected:
  // The text of a file in tests/e2e/config_window/fixtures.
  static std::string fixture(const std::string& name);

  std::filesystem::path config_path() const { return home_.path() / "velune" / "config.json"; }
  void write_config(std::string_view text) const;
  std::string read_config() const { return read_text_file(config_path()); }
  std::filesystem::path rotation_path() const { return home_.path() / "velune" / "rotation.json"; }

  // Starts velune with the arguments, the test's configuration folder and
  // the extra environment, in `working_folder` when one is given (the file
  // dialog starts there).
  Process& start(std::vector<std::string> arguments = {"/c"},
                 std::map<std::string, std::string> environment = {},
                 const std::filesystem::path& working_folder = {});

  // The program's configuration window once it is on the screen.
  WindowInfo wait_for_window();
  // What the window shows now (window coordinates).
  Image shot() const;
  // Waits until the page has drawn its footer and gives the save button
  // (found by its colour, `primary`).
  Box wait_for_page();
  // Waits until the line over the list says which screen-saver host starts
  // Velune (it comes once the list is drawn); the pointer rests meanwhile.
  bool wait_for_host_line();
  // The footer's buttons: preview, add, cancel, save (left to right; the
  // rotation's tab has no add), in either theme.
  std::vector<Box> footer_buttons();
  // The page's own colour, in the container's padding left of the list.
  Rgb page_colour(const Image& image) const { return image.pixel(8, window.height / 2); }

  // Entries of the list, from the top (0 is the first), each with its
  // picture and its name and address beside it: below the tabs and the
  // host's line (the first entry `first_row_y` pixels down), 70 pixels
  // apart; the text from 168 pixels in, the list's right edge 464 pixels in.
  int row_center_y(int row) const { return first_row_y + 70 * row; }
  static constexpr int kRowTextX = 168;
  Rgb row_background(const Image& image, int row) const;
  bool row_has_text(const Image& image, int row) const;
  bool row_has_remove_button(const Image& image, int row) const;
  // Clicks the entry, then moves the pointer off the list (a hovered entry
  // has a colour of its own).
  void click_row(int row);
  bool wait_for_selected_row(int row);

  // Runs "/s" with the same configuration: it must fill the screen with the
  // colour (the selected page's) and end on a key once its guard is armed.
  void expect_screen_saver_shows(Rgb colour, const std::string& screenshot);

  // Clicks at window coordinates.
  void click(int x, int y) const;
  void click(const Box& box) const { click(box.center_x(), box.center_y()); }
  // Moves the pointer to a spot of the window that reacts to nothing.
  void rest_pointer() const;

  // The program's output for failure messages (long lines cut).
  std::string program_log() const;

  Rgb primary = kBrandBlue;
  int first_row_y = 143;  // lower under a message bar
  TempDir home_{"velune-config-home"};
  std::unique_ptr<Process> program;
  WindowInfo window;
  std::unique_ptr<Keyboard> keyboard;

  void SetUp() override {
    DisplayTest::SetUp();
    if (x) keyboard = std::make_unique<Keyboard>(*x);
  }
  void TearDown() override {
    program.reset();
    keyboard.reset();
  }
};

}  // namespace velune::e2e
