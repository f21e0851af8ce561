// "Export..." and "Import..." through the real file dialogs, as a person
// takes a list from one home to another: the exported file holds the list,
// a fresh home with a list of its own imports it, the window says how many
// entries are new and how many it had, and "Save and close" writes the
// merged list. A FIFO and a file over the size limit (sparse) are refused
// with the window's line, the window keeps working (no read blocks on the
// FIFO) and the list stays as it was.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "config_window/support.h"
#include "settings/exported_list.h"
#include "text/escape.h"

namespace velune::e2e {
namespace {

namespace fs = std::filesystem;

// Under the list: "Import..." and "Export...".
constexpr int kToolsY = 487;
constexpr int kImportX = 66;
constexpr int kExportX = 165;
// The middle of the line an import or export leaves over the list, and the
// first entry under it.
constexpr int kNoticeY = 129;
constexpr int kRowUnderNoticeY = 195;

std::string list_file(const std::vector<Source>& sources, const std::string& selected) {
  std::string text = "{\"custom_sources\":[";
  for (const Source& source : sources) {
    if (text.back() != '[') text += ',';
    text += "{\"uri\":" + json_string(source.uri) + ",\"name\":" + json_string(source.name) + "}";
  }
  return text + "],\"selected_uri\":" + json_string(selected) + "}";
}

class ConfigWindowListExchangeTest : public ConfigWindowTest {
 protected:
  // The program's file dialog with this title, once it is on the screen.
  WindowInfo wait_for_dialog(const std::string& title) {
    const pid_t pid = program->pid();
    const auto found = x->wait_for_window([&](const WindowInfo& info) {
      return info.pid == pid && info.viewable && info.title == title;
    });
    if (!found) {
      save_png(shot(), "config-window-no-list-dialog");
      throw std::runtime_error("no dialog \"" + title + "\"\n" + program_log());
    }
    return *found;
  }

  // Clicks the tool under the list, then, in its dialog (the keyboard goes
  // to the window under the pointer: there is no window manager), types
  // `file_name` (nothing: keeps the name it offers) and confirms. The dialog
  // opens in the program's working folder, the test's folder.
  void use_dialog(int tool_x, const std::string& title, const std::string& file_name) {
    click(tool_x, kToolsY);
    const WindowInfo dialog = wait_for_dialog(title);
    x->move_pointer_to(dialog.root_x + dialog.width / 2, dialog.root_y + dialog.height / 2);
    pause_for(milliseconds{300});
    if (!file_name.empty()) {
      keyboard->type(file_name);
      pause_for(milliseconds{300});
    }
    const Image typed = capture(*x, dialog.root_x, dialog.root_y, dialog.width, dialog.height);
    keyboard->tap("Return");
    const bool closed = wait_until(
        [&] {
          const auto now = x->info(dialog.id);
          return !now || !now->viewable;
        },
        kShortTimeout);
    if (!closed) save_png(typed, "file-dialog-not-closed");
    ASSERT_TRUE(closed) << "the file dialog stays on the screen";
    rest_pointer();
  }

  // The line over the list (a message bar that pushes the list down), as a
  // person reads it: three clicks select its words, Control+C copies them.
  std::string notice_text() {
    const bool shown = wait_until([&] {
      const Image image = shot();
      return pixels_unlike(image, Box{kRowTextX, kNoticeY, 200, 1}, page_colour(image), 8) > 150;
    });
    if (!shown) return "(no line over the list)";
    first_row_y = kRowUnderNoticeY;
    const auto copied = x->clipboard_text_after([&] {
      x->move_pointer_to(window.root_x + 120, window.root_y + kNoticeY);
      pause_for(milliseconds{150});
      for (int click = 0; click < 3; ++click) {
        x->click();
        pause_for(milliseconds{60});
      }
      x->key_tap_holding("Control_L", "c");
    });
    rest_pointer();
    return copied.value_or("(nothing copied)");
  }

  TempDir folder_{"velune-list-exchange"};
};

TEST_F(ConfigWindowListExchangeTest, AnExportedListIsImportedIntoAnotherHomeAndBadFilesAreRefused) {
  const Source alpha{"https://alpha.velune.invalid/board", "Alpha board"};
  const Source shared{"https://shared.velune.invalid/", "Shared"};
  const Source gamma{"https://gamma.velune.invalid/", "Gamma"};

  // The first home exports its list under the name the dialog offers.
  write_config(list_file({alpha, shared}, alpha.uri));
  start({"/c"}, {}, folder_.path());
  wait_for_window();
  wait_for_page();
  use_dialog(kExportX, "Export List", "");
  const fs::path exported = folder_.path() / "velune-list.json";
  ASSERT_TRUE(wait_until([&] { return fs::exists(exported); })) << program_log();
  const ImportRead read = read_imported_file(exported);
  ASSERT_TRUE(read.list) << read.reason;
  EXPECT_EQ(read.list->custom_sources, (std::vector<Source>{alpha, shared}));
  EXPECT_TRUE(read.list->rotation);
  x->request_close(window.id);
  ASSERT_EQ(program->wait_for_exit(), exited_with(0)) << program_log();

  // A fresh home with a list of its own.
  fs::remove_all(home_.path() / "velune");
  write_config(list_file({shared, gamma}, gamma.uri));
  const fs::path fifo = folder_.path() / "pipe.json";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const fs::path large = folder_.path() / "large.json";
  { std::ofstream{large}; }
  fs::resize_file(large, std::uintmax_t{16} * 1024 * 1024 + 1);

  start({"/c"}, {}, folder_.path());
  wait_for_window();
  wait_for_page();
  struct Refused {
    const char* name;
    fs::path file;
    const char* why;
  };
  const Refused refused[] = {
      {"fifo", fifo, "it is not a regular file"},
      {"oversized", large, "it is larger than 16 MiB"},
  };
  for (const Refused& item : refused) {
    SCOPED_TRACE(item.name);
    use_dialog(kImportX, "Import List", item.file.filename().string());
    const std::string line = notice_text();
    save_png(shot(), std::string("config-window-import-refused-") + item.name);
    EXPECT_NE(line.find(item.file.filename().string() + " was not imported: " + item.why),
              std::string::npos)
        << line << "\n"
        << program_log();
    // The list is as it was: its two entries under the built-in saver.
    const Image image = shot();
    EXPECT_TRUE(row_has_text(image, 2));
    EXPECT_FALSE(row_has_text(image, 3));
  }

  use_dialog(kImportX, "Import List", exported.filename().string());
  const std::string line = notice_text();
  save_png(shot(), "config-window-imported");
  EXPECT_NE(line.find("1 new, 1 already in the list"), std::string::npos) << line << "\n"
                                                                          << program_log();
  EXPECT_TRUE(row_has_text(shot(), 3)) << "the new entry is not listed";
  click(footer_buttons().back());
  ASSERT_EQ(program->wait_for_exit(), exited_with(0)) << program_log();
  const ImportRead saved = read_imported_file(config_path());
  ASSERT_TRUE(saved.list) << saved.reason << "\n" << read_config();
  EXPECT_EQ(saved.list->custom_sources, (std::vector<Source>{shared, gamma, alpha}));
}

}  // namespace
}  // namespace velune::e2e
