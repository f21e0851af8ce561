// The configuration window with the real page: what it shows of the stored
// file, a selection saved and then shown by the screen saver, leaving
// without saving, a file the reading rules refuse, and the keyboard.
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "config_window/support.h"

namespace velune::e2e {
namespace {

// Written by hand (an extra member, keys in another order); the file after
// selecting "Teal" is what the program writes, without a final line feed.
constexpr const char* kTwoSources = "two-sources.json";
constexpr const char* kTwoSourcesTealSelected = "two-sources-teal-selected.json";
constexpr Rgb kTeal{32, 128, 128};  // the page of the fixture's "Teal" source

TEST_F(ConfigWindowTest, ShowsTheStoredSourcesAndSavesANewSelectionThatTheScreenSaverShows) {
  write_config(fixture(kTwoSources));
  start();
  wait_for_window();
  EXPECT_EQ(window.title, kConfigTitle);
  EXPECT_EQ(window.width, kConfigWidth);
  EXPECT_EQ(window.height, kConfigHeight);
  EXPECT_EQ(window.root_x, (x->screen_width() - kConfigWidth) / 2);
  EXPECT_EQ(window.root_y, (x->screen_height() - kConfigHeight) / 2);
  wait_for_page();
  rest_pointer();

  // The built-in entry first (no remove button), then the two custom ones;
  // the stored selection, the second entry, is the highlighted one.
  ASSERT_TRUE(wait_for_selected_row(1)) << program_log();
  const Image before = shot();
  save_png(before, "config-window-two-sources");
  for (int row = 0; row < 3; ++row) EXPECT_TRUE(row_has_text(before, row)) << "entry " << row;
  EXPECT_FALSE(row_has_text(before, 3)) << "a fourth entry";
  EXPECT_FALSE(row_has_remove_button(before, 0));
  EXPECT_TRUE(row_has_remove_button(before, 1));
  EXPECT_TRUE(row_has_remove_button(before, 2));
  EXPECT_EQ(row_background(before, 0), kPageWhite);
  EXPECT_EQ(row_background(before, 1), kSelectedGrey);
  EXPECT_EQ(row_background(before, 2), kPageWhite);

  click_row(2);
  ASSERT_TRUE(wait_for_selected_row(2)) << program_log();
  const Image after = shot();
  save_png(after, "config-window-teal-selected");
  EXPECT_EQ(row_background(after, 1), kPageWhite);
  EXPECT_EQ(row_background(after, 0), kPageWhite);

  const std::vector<Box> buttons = footer_buttons();
  ASSERT_EQ(buttons.size(), 4U);
  click(buttons[3]);  // "Save and close"
  ASSERT_EQ(program->wait_for_exit(), exited_with(0)) << program_log();
  EXPECT_EQ(read_config(), fixture(kTwoSourcesTealSelected));
  // With no rotation stored, the empty one is written beside it.
  EXPECT_EQ(read_text_file(rotation_path()), fixture("rotation-default.json"));
  EXPECT_EQ(program->standard_output(), fixture("two-sources-teal-selected.stdout"));

  // The screen saver now shows the page of the new selection.
  expect_screen_saver_shows(kTeal, "screen-saver-after-config");
  EXPECT_EQ(read_config(), fixture(kTwoSourcesTealSelected));
}

// Leaving without saving, after a change of selection, writes nothing.
TEST_F(ConfigWindowTest, CancelAndTheCloseButtonLeaveTheFileAsItWas) {
  struct Case {
    const char* name;
    bool through_cancel;  // else the window manager's close request
  };
  for (const Case item : {Case{"Cancel", true}, Case{"close button", false}}) {
    SCOPED_TRACE(item.name);
    write_config(fixture(kTwoSources));
    start();
    wait_for_window();
    wait_for_page();
    click_row(0);
    ASSERT_TRUE(wait_for_selected_row(0)) << program_log();

    if (item.through_cancel) {
      const std::vector<Box> buttons = footer_buttons();
      ASSERT_EQ(buttons.size(), 4U);
      click(buttons[2]);
    } else {
      x->request_close(window.id);
    }
    EXPECT_EQ(program->wait_for_exit(), exited_with(0)) << program_log();
    EXPECT_EQ(read_config(), fixture(kTwoSources));
    EXPECT_FALSE(std::filesystem::exists(rotation_path()));
    EXPECT_EQ(program->standard_output().find("Saving"), std::string::npos) << program_log();
  }
}

// A file the reading rules refuse counts as no file: the page gets the
// defaults (only the built-in entry, nothing selected), the file stays as
// it is until a save replaces it with a valid one.
TEST_F(ConfigWindowTest, ARefusedFileShowsTheDefaultsAndASaveKeepsItAsideAndWritesAValidFile) {
  for (const char* refused : {"duplicate-key.json", "byte-order-mark.json"}) {
    SCOPED_TRACE(refused);
    write_config(fixture(refused));
    start();
    wait_for_window();
    wait_for_page();
    rest_pointer();
    const Image image = shot();
    save_png(image, std::string("config-window-refused-") + refused);
    EXPECT_TRUE(row_has_text(image, 0));
    EXPECT_FALSE(row_has_remove_button(image, 0));
    EXPECT_FALSE(row_has_text(image, 1)) << "more than the built-in entry";
    EXPECT_EQ(row_background(image, 0), kPageWhite) << "an entry is selected";
    EXPECT_EQ(read_config(), fixture(refused));

    click_row(0);
    ASSERT_TRUE(wait_for_selected_row(0)) << program_log();
    const std::vector<Box> buttons = footer_buttons();
    ASSERT_EQ(buttons.size(), 4U);
    click(buttons[3]);
    EXPECT_EQ(program->wait_for_exit(), exited_with(0)) << program_log();
    EXPECT_EQ(read_config(), fixture("default-selected.json"));

    // The hand-edited file is not lost: its bytes stay beside the new one,
    // and one line says where.
    std::vector<std::filesystem::path> kept;
    for (const auto& entry : std::filesystem::directory_iterator(config_path().parent_path())) {
      if (entry.path().filename().string().starts_with("config.json.bak-")) {
        kept.push_back(entry.path());
      }
    }
    ASSERT_EQ(kept.size(), 1U) << program_log();
    EXPECT_EQ(read_text_file(kept[0]), fixture(refused));
    EXPECT_NE(program->standard_error().find("its content is kept in " + kept[0].string() + "\n"),
              std::string::npos)
        << program_log();
    std::filesystem::remove(kept[0]);
  }
}

// Where config.json is, or links to, anything but a regular file, "Save and
// close" changes nothing: the save fails with one line naming the path and
// why, and the window stays open, as on any failed save. (A save once put a
// regular file in place of the device a link named: as root, through a
// link to /dev/null, the system's own.)
TEST_F(ConfigWindowTest, ASaveOverAnythingButARegularFileFailsAndChangesNothing) {
  namespace fs = std::filesystem;
  const fs::path folder = config_path().parent_path();
  const fs::path elsewhere = folder.parent_path() / "elsewhere";
  struct Case {
    const char* name;
    std::function<bool()> make;  // false when this system cannot make it
    fs::path thing;              // what must stay as it is
    const char* kind;
  };
  const Case cases[] = {
      {"link to a device node",
       [&] {
         return mknod((elsewhere / "null").c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0 &&
                symlink((elsewhere / "null").c_str(), config_path().c_str()) == 0;
       },
       elsewhere / "null", "a character device"},
      {"FIFO", [&] { return mkfifo(config_path().c_str(), 0600) == 0; }, config_path(), "a FIFO"},
      {"folder", [&] { return fs::create_directory(config_path()); }, config_path(), "a folder"},
  };
  for (const Case& item : cases) {
    SCOPED_TRACE(item.name);
    fs::remove_all(folder);
    fs::remove_all(elsewhere);
    fs::create_directories(folder);
    fs::create_directories(elsewhere);
    if (!item.make()) {
      EXPECT_NE(geteuid(), 0U) << "could not make it as root";
      continue;  // a device node needs root; CI runs as root
    }
    struct stat before {};
    ASSERT_EQ(stat(item.thing.c_str(), &before), 0);

    start();
    wait_for_window();
    wait_for_page();
    click_row(0);
    ASSERT_TRUE(wait_for_selected_row(0)) << program_log();
    const std::vector<Box> buttons = footer_buttons();
    ASSERT_EQ(buttons.size(), 4U);
    click(buttons[3]);  // "Save and close"
    const std::string named =
        fs::is_symlink(config_path())
            ? config_path().string() + " (a link to " + item.thing.string() + ")"
            : config_path().string();
    const std::string line =
        "velune: not saving to " + named + ": it is " + item.kind + ", not a regular file\n";
    EXPECT_TRUE(wait_until([&] {
      return program->standard_error().find(line) != std::string::npos;
    })) << program_log();
    // The failure path: the window stays open.
    ASSERT_EQ(program->wait_for_exit(milliseconds{1500}), std::nullopt) << program_log();

    struct stat after {};
    ASSERT_EQ(stat(item.thing.c_str(), &after), 0);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_rdev, before.st_rdev);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
      names.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(names, std::vector<std::string>{"config.json"}) << "a temporary file or a copy";

    x->request_close(window.id);
    EXPECT_EQ(program->wait_for_exit(), exited_with(0)) << program_log();
  }
}

// Tab reaches the tabs, then the list; Down moves between entries, Space
// selects.
TEST_F(ConfigWindowTest, TheKeyboardMovesThroughTheListAndSpaceSelects) {
  write_config(fixture(kTwoSources));
  start();
  wait_for_window();
  wait_for_page();
  // The keyboard goes to the window under the pointer (no window manager).
  rest_pointer();
  ASSERT_TRUE(wait_for_selected_row(1));
  // The tabs, the host line's "How to set it up" (no host runs here), then
  // the list.
  ASSERT_TRUE(wait_for_host_line()) << program_log();

  keyboard->tap("Tab");
  keyboard->tap("Tab");
  keyboard->tap("Tab");
  keyboard->tap("Down");
  keyboard->tap("Down");
  keyboard->tap("space");
  const bool moved = wait_for_selected_row(2);
  save_png(shot(), "config-window-keyboard");
  ASSERT_TRUE(moved) << program_log();
  EXPECT_EQ(row_background(shot(), 1), kPageWhite);

  click(footer_buttons()[3]);
  EXPECT_EQ(program->wait_for_exit(), exited_with(0)) << program_log();
  EXPECT_EQ(read_config(), fixture(kTwoSourcesTealSelected));
}

}  // namespace
}  // namespace velune::e2e
