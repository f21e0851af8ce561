#include "config_window/support.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace velune::e2e {

namespace {

// The code points of UTF-8 text (the test's own texts: well-formed).
std::vector<char32_t> code_points(std::string_view utf8) {
  // The lead byte gives the sequence's length, and 0x7F shifted right by that length masks its
  // payload bits. For E8 AE BE the length is 3 and the mask 0x0F: 0x8, then 0x22E, then 0x8BBE.
  std::vector<char32_t> points;
  for (std::size_t at = 0; at < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[at]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t point = length == 1 ? lead : lead & (0x7FU >> length);
    for (std::size_t i = 1; i < length && at + i < utf8.size(); ++i) {
      point = (point << 6) | (static_cast<unsigned char>(utf8[at + i]) & 0x3FU);
    }
    points.push_back(point);
    at += length;
  }
  return points;
}

// Latin-1 keysyms are their code points; the rest of Unicode has keysyms
// 0x01000000 above its code points.
unsigned long keysym_of(char32_t point) {
  // A line feed is typed as the Return key. Other examples: 0xE9 stays 0xE9, while 0x8BBE becomes
  // 0x01008BBE.
  if (point == U'\n') return XK_Return;
  return point < 0x100 ? point : 0x01000000UL + point;
}

std::string cut_long_lines(const std::string& text) {
  std::istringstream lines(text);
  std::string out;
  for (std::string line; std::getline(lines, line);) {
    // A line of 301 bytes or more shrinks to 247: its first 120, the 7 of the mark and its last
    // 120.
    if (line.size() > 300) line = line.substr(0, 120) + " [...] " + line.substr(line.size() - 120);
    out += line + '\n';
  }
  return out;
}

}  // namespace

void pause_for(milliseconds time) {
  std::this_thread::sleep_for(time);
}

// Takes screen coordinates. XTest presses the button wherever the pointer is, so the move comes
// first, with time for the page to react to the hover. Each XSync makes the server handle the
// event before the pause begins, so the button is really held for about 80 ms.
void click_at(const XSession& x, int root_x, int root_y) {
  x.move_pointer_to(root_x, root_y);
  pause_for(milliseconds{150});
  XTestFakeButtonEvent(x.display(), 1, True, CurrentTime);
  XSync(x.display(), False);
  pause_for(milliseconds{80});
  XTestFakeButtonEvent(x.display(), 1, False, CurrentTime);
  XSync(x.display(), False);
}

Keyboard::~Keyboard() {
  Display* display = x_.display();
  // The mapping belongs to the X server and outlives this client's connection, so each borrowed
  // keycode is emptied again. The display must still be open here.
  for (const auto& [keysym, code] : borrowed_) {
    KeySym none[2] = {NoSymbol, NoSymbol};
    XChangeKeyboardMapping(display, code, 2, none, 1);
  }
  XSync(display, False);
}

// Finds a keycode that produces the keysym and sets shift when Shift must be held for it. Tries
// earlier borrowed codes, then the current layout, then borrows an unused code; throws when none
// is left.
unsigned char Keyboard::keycode_for(unsigned long keysym, bool& shift) {
  Display* display = x_.display();
  shift = false;
  if (const auto found = borrowed_.find(keysym); found != borrowed_.end()) return found->second;
  const KeyCode code = XKeysymToKeycode(display, keysym);
  if (code != 0) {
    // XKeysymToKeycode does not say at which level the symbol sits, so both levels of the first
    // group are checked. On a US layout "A" is found at level 1 of the "a" key and needs Shift. A
    // symbol found elsewhere falls through to borrowing.
    if (XkbKeycodeToKeysym(display, code, 0, 0) == keysym) return code;
    if (XkbKeycodeToKeysym(display, code, 0, 1) == keysym) {
      shift = true;
      return code;
    }
  }
  // Borrow a keycode that has no symbols at all, from the top of the range.
  int first = 0;
  int last = 0;
  XDisplayKeycodes(display, &first, &last);
  int per_code = 0;
  KeySym* map =
      XGetKeyboardMapping(display, static_cast<KeyCode>(first), last - first + 1, &per_code);
  for (int candidate = last; candidate >= first; --candidate) {
    bool empty = true;
    for (int level = 0; level < per_code; ++level) {
      // The map is one flat array with per_code symbols for each keycode, starting at first. With
      // first 8 and per_code 7, keycode 255 begins at index 1729.
      if (map[(candidate - first) * per_code + level] != NoSymbol) empty = false;
    }
    bool taken = false;
    for (const auto& [other, used] : borrowed_) taken = taken || used == candidate;
    if (!empty || taken) continue;
    XFree(map);
    // The same symbol at both levels, so the key gives it with or without Shift.
    KeySym both[2] = {keysym, keysym};
    XChangeKeyboardMapping(display, candidate, 2, both, 1);
    XSync(display, False);
    // Let the clients hear of the new mapping before the key comes.
    pause_for(milliseconds{100});
    // Remembered so that the next use skips the remapping and its pause, and so that the
    // destructor can give the code back.
    borrowed_[keysym] = static_cast<unsigned char>(candidate);
    return static_cast<unsigned char>(candidate);
  }
  XFree(map);
  throw std::runtime_error("no spare keycode for keysym " + std::to_string(keysym));
}

void Keyboard::type(std::string_view utf8) {
  Display* display = x_.display();
  const KeyCode shift_code = XKeysymToKeycode(display, XK_Shift_L);
  for (const char32_t point : code_points(utf8)) {
    bool shift = false;
    // Looked up before any key goes down, since this call may change the mapping and pause.
    const unsigned char code = keycode_for(keysym_of(point), shift);
    if (shift) XTestFakeKeyEvent(display, shift_code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    if (shift) XTestFakeKeyEvent(display, shift_code, False, CurrentTime);
    XSync(display, False);
    pause_for(milliseconds{30});
  }
}

std::string ConfigWindowTest::fixture(const std::string& name) {
  const std::filesystem::path path = std::filesystem::path(VELUNE_CONFIG_FIXTURES) / name;
  if (!std::filesystem::exists(path)) throw std::runtime_error("no fixture " + path.string());
  return read_text_file(path);
}

void ConfigWindowTest::write_config(std::string_view text) const {
  home_.write(std::filesystem::path("velune") / "config.json", text);
}

Process& ConfigWindowTest::start(std::vector<std::string> arguments,
                                 std::map<std::string, std::string> environment,
                                 const std::filesystem::path& working_folder) {
  // The page follows the locale and the GTK theme: pin both unless the test
  // asks for others, so that a tester's own settings change nothing. The
  // test's X server has no input-method server, and in a Chinese locale GTK
  // would pick XIM and hold the keys back: GTK's own simple input method
  // passes them on, as an input-method server would.
  const std::pair<const char*, const char*> pinned[] = {{"LANG", "C.UTF-8"},
                                                        {"LC_ALL", ""},
                                                        {"LANGUAGE", ""},
                                                        {"GTK_THEME", "Adwaita"},
                                                        {"GTK_IM_MODULE", "gtk-im-context-simple"}};
  // try_emplace keeps a value the test has passed, so a look's LANG or GTK_THEME wins over the
  // pinned one.
  for (const auto& [name, value] : pinned) environment.try_emplace(name, value);
  // Plain assignment, unlike the pinned values: the program reads and writes the test's own folder
  // whatever the test passed.
  environment["XDG_CONFIG_HOME"] = home_.path().string();

  ProcessSpec spec{VELUNE_PROGRAM, std::move(arguments), std::move(environment)};
  if (!working_folder.empty()) {
    // The shell execs the program, so the process is the program itself.
    std::vector<std::string> through_shell{"-c", "cd \"$0\" && exec \"$@\"",
                                           working_folder.string(), VELUNE_PROGRAM};
    // After the script come $0, the folder, and then "$@", the program with its arguments. For
    // {"/c"} the shell runs the program with /c, and only if the cd succeeded.
    through_shell.insert(through_shell.end(), spec.arguments.begin(), spec.arguments.end());
    spec.program = "/bin/sh";
    spec.arguments = std::move(through_shell);
  }
  program = std::make_unique<Process>(spec);
  return *program;
}

WindowInfo ConfigWindowTest::wait_for_window() {
  const pid_t pid = program->pid();
  const auto found = x->wait_for_window([pid](const WindowInfo& info) {
    // The process id rules out other programs' windows; viewable and the title rule out this
    // program's unmapped or differently named ones.
    return info.pid == pid && info.viewable && info.title.starts_with("Velune ");
  });
  if (!found) throw std::runtime_error("no configuration window\n" + program_log());
  window = *found;
  return window;
}

Image ConfigWindowTest::shot() const {
  return capture(*x, window.root_x, window.root_y, window.width, window.height);
}

Box ConfigWindowTest::wait_for_page() {
  const Box footer{0, window.height - 100, window.width, 100};
  std::optional<Box> save;
  const bool drawn = wait_until([&] {
    // The save button is the largest patch of the primary colour in the window's bottom 100 rows.
    // primary must match the theme before this is called, or the wait runs out. The size limits
    // reject smaller patches of that colour.
    save = largest_patch(shot(), primary, 8, footer);
    return save && save->width > 60 && save->height > 20;
  });
  if (!drawn) {
    save_png(shot(), "config-window-not-drawn");
    throw std::runtime_error("the page never drew its footer\n" + program_log());
  }
  return *save;
}

bool ConfigWindowTest::wait_for_host_line() {
  const Box line{20, 76, 440, 20};
  return wait_until([&] {
    const Image image = shot();
    return pixels_unlike(image, line, page_colour(image), 60) > 20;
  });
}

std::vector<Box> ConfigWindowTest::footer_buttons() {
  const Box save = wait_for_page();
  const Image image = shot();
  // Every button's top edge lies on the save button's top row.
  std::vector<Box> buttons;
  // A run is a stretch of this pixel row that differs from the page's colour. It supplies the left
  // edge and width; top and height are copied from the save button, so the buttons are taken to be
  // equally tall. Tests pick buttons by their index here.
  for (Box run : runs_in_row(image, save.y, page_colour(image), 24)) {
    if (run.width < 30) continue;
    run.y = save.y;
    run.height = save.height;
    buttons.push_back(run);
  }
  return buttons;
}

Rgb ConfigWindowTest::row_background(const Image& image, int row) const {
  // In the entry's padding, above its name, left of its buttons.
  return image.pixel(300, row_center_y(row) - 30);
}

bool ConfigWindowTest::row_has_text(const Image& image, int row) const {
  const Box text{kRowTextX, row_center_y(row) - 16, 150, 32};
  return pixels_unlike(image, text, row_background(image, row), 60) > 10;
}

bool ConfigWindowTest::row_has_remove_button(const Image& image, int row) const {
  // Edit, Remove and the entry's menu at the list's right edge.
  const Box buttons{376, row_center_y(row) - 12, 84, 24};
  return pixels_unlike(image, buttons, row_background(image, row), 60) > 10;
}

void ConfigWindowTest::click(int x_in_window, int y_in_window) const {
  click_at(*x, window.root_x + x_in_window, window.root_y + y_in_window);
}

void ConfigWindowTest::rest_pointer() const {
  // The container's padding, left of the list: nothing there reacts.
  x->move_pointer_to(window.root_x + 8, window.root_y + window.height / 2);
  pause_for(milliseconds{100});
}

void ConfigWindowTest::click_row(int row) {
  click(300, row_center_y(row));
  // A hovered entry has a background of its own, which row_background would read instead of the
  // selected or plain colour.
  rest_pointer();
}

bool ConfigWindowTest::wait_for_selected_row(int row) {
  return wait_until([&] { return is_near(row_background(shot(), row), kSelectedGrey, 3); });
}

void ConfigWindowTest::expect_screen_saver_shows(Rgb colour, const std::string& screenshot) {
  // Replaces program, so from here on program_log reports the screen saver's output, not the
  // configuration window's.
  start({"/s"});
  const bool shown = wait_until([&] { return capture_screen(*x).share(colour, 2) > 0.99; });
  // Saved before the assertion, so a failed run leaves its picture too. The assertion returns from
  // this helper only; the calling test goes on.
  save_png(capture_screen(*x), screenshot);
  ASSERT_TRUE(shown) << "the screen saver does not show the selected page\n" << program_log();
  pause_for(milliseconds{1000});  // the guard arms 500 ms after the page is ready
  keyboard->tap("a");
  EXPECT_EQ(program->wait_for_exit(kShortTimeout), exited_with(0)) << program_log();
}

std::string ConfigWindowTest::program_log() const {
  if (!program) return "(no program)\n";
  return "--- stdout\n" + cut_long_lines(program->standard_output()) + "--- stderr\n" +
         cut_long_lines(program->standard_error());
}

}  // namespace velune::e2e
