// Adding a local page through the file dialog, as a person does it: the add
// dialog of the page, its "Choose local file..." button, FLTK's own file
// dialog (typed into, confirmed with Enter or left with Escape), "Add", and
// "Save and close". The path must arrive in the page exactly as the dialog
// gave it, whatever the file name holds, and the screen saver then shows
// that file.
#include <chrono>
#include <cstdlib>

#include "config_window/support.h"

namespace velune::e2e {
namespace {

constexpr const char* kChooserTitle = "Choose File";

// The button straight above `below` whose right edge lines up with it (the
// add dialog's "Choose local file..." above its "Add"): up the column just
// inside that edge, the first border met is its bottom, the next its top.
std::optional<Box> button_above(const Image& image, const Box& below) {
  const int column = below.right() - 8;
  const auto unlike_white = [&](int y) {
    return pixels_unlike(image, Box{column, y, 1, 1}, kPageWhite, 24) > 0;
  };
  int y = below.y - 2;
  while (y > 0 && !unlike_white(y)) --y;  // the gap between the two
  const int bottom = y;
  while (y > 0 && unlike_white(y)) --y;   // the bottom border
  while (y > 0 && !unlike_white(y)) --y;  // inside the button
  const int top = y;
  if (top <= 0 || bottom - top < 16) return std::nullopt;
  for (const Box& run : runs_in_row(image, top, kPageWhite, 24)) {
    if (run.x <= column && column <= run.right()) {
      return Box{run.x, top, run.width, bottom - top + 1};
    }
  }
  return std::nullopt;
}

bool differ(const Image& a, const Image& b, const Box& area) {
  for (int y = area.y; y <= area.bottom(); ++y) {
    for (int x = area.x; x <= area.right(); ++x) {
      if (!(a.pixel(x, y) == b.pixel(x, y))) return true;
    }
  }
  return false;
}

// The configuration file after adding one source, as the program writes it.
std::string one_source_file(const std::string& json_text, const std::string& selected) {
  return "{\n  \"custom_sources\": [\n    {\n      \"uri\": \"" + json_text +
         "\",\n      \"name\": \"" + json_text + "\"\n    }\n  ],\n  \"selected_uri\": \"" +
         selected + "\"\n}";
}

// The chosen page, and how the screen saver shows it.
constexpr const char* kPurplePage =
    "<!doctype html><body style='margin:0;background:rgb(128,64,160)'></body>";
constexpr Rgb kPurple{128, 64, 160};

class ConfigWindowChooserTest : public ConfigWindowTest {
 protected:
  // Keys reach the page one at a time, under load well after XTest sent them:
  // waits until the text inside the field has stopped changing, its right end
  // staying put (give or take the blinking caret) for 600 ms.
  bool wait_for_text_to_settle(const Box& field) const {
    const Box inside{field.x + 8, field.y + 6, field.width - 16, field.height - 12};
    const auto text_end = [&] {
      const Image image = shot();
      const auto ink = box_unlike(image, inside, image.pixel(inside.x, inside.y), 40);
      return ink ? ink->right() : -1;
    };
    int settled_end = text_end();
    auto settled_since = std::chrono::steady_clock::now();
    return wait_until([&] {
      const int end = text_end();
      const auto now = std::chrono::steady_clock::now();
      if (std::abs(end - settled_end) > 3) {
        settled_end = end;
        settled_since = now;
      }
      return now - settled_since >= milliseconds{600};
    });
  }

  // Opens the add dialog and gives its "Add" button.
  Box open_add_dialog() {
    const std::vector<Box> buttons = footer_buttons();
    EXPECT_EQ(buttons.size(), 4U);
    click(buttons.at(1));
    rest_pointer();
    // The dialog grows and slides into place: its button counts once it
    // stands still, in the same place in two pictures running.
    std::optional<Box> add;
    std::optional<Box> before;
    const bool open = wait_until([&] {
      before = add;
      add = largest_patch(shot(), kBrandBlue, 8, Box{0, 0, window.width, window.height - 100});
      return add && add->width > 60 && add->height > 20 && before && *before == *add;
    });
    if (!open) throw std::runtime_error("the add dialog did not open\n" + program_log());
    return *add;
  }

  // FLTK's dialog, once it is on the screen.
  WindowInfo wait_for_chooser() {
    const pid_t pid = program->pid();
    const auto found = x->wait_for_window([pid](const WindowInfo& info) {
      return info.pid == pid && info.viewable && info.title == kChooserTitle;
    });
    if (!found) {
      save_png(shot(), "config-window-no-file-dialog");
      throw std::runtime_error("no file dialog\n" + program_log());
    }
    return *found;
  }
};

TEST_F(ConfigWindowChooserTest, AFileChosenInTheDialogIsAddedUnderItsExactPath) {
  struct Case {
    const char* name;
    const char* file_name;  // nullptr: the dialog is left with Escape
    const char* json_file_name;
    const char* typed;  // into the page's field before the dialog opens
  };
  const Case cases[] = {
      {"space-and-accent", "Página de prueba.html", "Página de prueba.html", nullptr},
      {"quote-and-backslash", "say \"hi\" \\ bye.html", "say \\\"hi\\\" \\\\ bye.html", nullptr},
      {"cancelled", nullptr, nullptr, "https://velune.invalid/typed"},
  };
  for (const Case& item : cases) {
    SCOPED_TRACE(item.name);
    TempDir folder("velune-chooser");
    if (item.file_name != nullptr) {
      folder.write(item.file_name, kPurplePage);
    }
    std::filesystem::remove(config_path());
    start({"/c"}, {}, folder.path());
    wait_for_window();
    wait_for_page();

    const Box add = open_add_dialog();
    const std::optional<Box> choose = button_above(shot(), add);
    ASSERT_TRUE(choose) << "no button above \"Add\"";
    // The address field: left of the choose button, on its row.
    const Box field{20, choose->y, choose->x - 28, choose->height};
    if (item.typed != nullptr) {
      keyboard->type(item.typed);
      EXPECT_TRUE(wait_for_text_to_settle(field)) << "the typed text kept changing";
    }
    const Image before = shot();

    click(*choose);
    const WindowInfo chooser = wait_for_chooser();
    save_png(capture(*x, chooser.root_x, chooser.root_y, chooser.width, chooser.height),
             std::string("file-dialog-") + item.name);
    // The keyboard goes to the window under the pointer (no window manager);
    // the dialog starts in the program's working folder, with the file name
    // field focused.
    x->move_pointer_to(chooser.root_x + chooser.width / 2, chooser.root_y + chooser.height / 2);
    pause_for(milliseconds{300});
    if (item.file_name != nullptr) {
      keyboard->type(item.file_name);
      pause_for(milliseconds{300});
      keyboard->tap("Return");
    } else {
      keyboard->tap("Escape");
    }
    EXPECT_TRUE(wait_until(
        [&] {
          const auto now = x->info(chooser.id);
          return !now || !now->viewable;
        },
        kShortTimeout))
        << "the closed file dialog stays on the screen";

    rest_pointer();
    if (item.file_name != nullptr) {
      const bool filled = wait_until([&] { return differ(shot(), before, field); });
      EXPECT_TRUE(filled) << "the chosen path never showed in the field";
    } else {
      pause_for(milliseconds{1500});  // time for the empty answer to arrive
    }
    save_png(shot(), std::string("config-window-chosen-") + item.name);

    click(add);
    rest_pointer();
    wait_for_page();  // the dialog and its backdrop have gone
    ASSERT_TRUE(wait_until([&] { return row_has_remove_button(shot(), 1); }))
        << "no entry was added\n"
        << program_log();
    if (item.file_name == nullptr) {
      click(footer_buttons().at(3));
      ASSERT_EQ(program->wait_for_exit(), exited_with(0)) << program_log();
      EXPECT_EQ(read_config(), one_source_file(item.typed, ""));
      continue;
    }

    // A chosen page is selected, saved and shown by the screen saver.
    click_row(1);
    ASSERT_TRUE(wait_for_selected_row(1)) << program_log();
    click(footer_buttons().at(3));
    ASSERT_EQ(program->wait_for_exit(), exited_with(0)) << program_log();
    const std::string entry = folder.path().string() + "/" + item.json_file_name;
    EXPECT_EQ(read_config(), one_source_file(entry, entry));

    expect_screen_saver_shows(kPurple, std::string("screen-saver-chosen-") + item.name);
  }
}

}  // namespace
}  // namespace velune::e2e
