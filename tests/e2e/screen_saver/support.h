// Running the real program in its screen-saver modes ("/s", "/p <id>")
// with settings and pages of the test's own, and reading what it shows.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "harness/display_test.h"
#include "screen_saver/http.h"

namespace velune::e2e {

inline constexpr const char* kSaverTitle = "Velune";

// Colours of the status page (fixtures/status-page.html) and of the
// test's own windows, apart from anything GTK, X or the default saver draw.
inline constexpr Rgb kStatusPageBlue{0x30, 0x60, 0xC0};
inline constexpr Rgb kStatusUntouched{200, 40, 40};
inline constexpr Rgb kOlive{0x80, 0x80, 0x00};
inline constexpr unsigned long kOlivePixel = 0x808000;
inline constexpr Rgb kParentGreen{0x20, 0x60, 0x20};
inline constexpr unsigned long kParentGreenPixel = 0x206020;

enum class Input { key = 1, click = 2, move = 3 };

// The status page's square for the kind of input: a point inside it, in
// page coordinates.
struct Point {
  int x = 0;
  int y = 0;
};
Point seen_square(Input input);

// One input through XTest; a move goes to the screen point, a click and a
// key land where the pointer is (for a click, the point says where that is).
struct Step {
  Input input;
  int x = 0;
  int y = 0;
};
void perform(const XSession& x, const Step& step);

// What the square shows after the input: whether it came before the guard
// armed, and where (page coordinates; none for a key).
Rgb seen_colour(Input input, bool early, int x = 0, int y = 0);

// The rectangle holding an image's bright pixels (the default saver's
// wordmark, in any of its colours, on black).
struct BrightBox {
  int left = 0;
  int top = 0;
  int right = -1;  // inclusive; right < left when there is none
  int bottom = -1;
  int width() const { return right - left + 1; }
  int height() const { return bottom - top + 1; }
};
BrightBox bright_box(const Image& image);

// The image (a whole monitor) shows the default saver: the wordmark, a
// fifth of its width, on black.
bool shows_the_wordmark(const Image& screen);

// The program's own lines of an error stream ("velune: ..."), each with its
// line end: a web process of the engine may add lines of its own.
std::string own_lines(const std::string& error_stream);

// A field of a /proc file that counts in kB (/proc/meminfo, VmRSS of
// /proc/<pid>/status), in bytes; 0 when it has none.
std::uint64_t proc_field_bytes(const std::filesystem::path& file, const std::string& field);

// A port of the loopback interface that nothing listens on: taken from the
// system, then let go.
int closed_port();

// "file://" and the absolute path, percent-encoded as a browser writes it.
std::string file_address(const std::filesystem::path& path);

// What `velune --status` prints with those folders, and no display at all.
std::string velune_status(const std::filesystem::path& runtime_folder,
                          const std::filesystem::path& state_folder);

class SaverTest : public DisplayTest {
 protected:
  void SetUp() override;

  // Writes <XDG_CONFIG_HOME>/velune/config.json selecting the address.
  void select_source(const std::string& uri) const;
  // Writes <XDG_CONFIG_HOME>/velune/rotation.json: on, the pages in turn,
  // each for the seconds.
  void write_rotation(const std::vector<std::string>& uris, int seconds) const;
  // The address of a page its server sends to another host (the same
  // server as "localhost"), to a page titled "Sign in", as a dashboard
  // sends a visitor who is not signed in.
  std::string page_sent_to_another_host();
  // The status page, written with its gate script at the test's server
  // (answered at once unless the test holds "/gate.js").
  std::filesystem::path status_page(const std::string& file_name = "status-page.html");
  // A page of fixtures/ written to the test's folder (under its own name
  // unless given another), with each "{{KEY}}" replaced by its value.
  std::filesystem::path fixture_page(const std::string& fixture,
                                     const std::map<std::string, std::string>& values = {},
                                     const std::string& file_name = {});

  // Starts velune (or another program, e.g. a shell) with the settings.
  Process& start_velune(std::vector<std::string> arguments);
  Process& start(ProcessSpec spec);

  // The program's screen-saver window, once it exists.
  std::optional<WindowInfo> wait_for_saver_window() const;

  // The page has called ready: the window has the keyboard focus.
  bool wait_for_focus(WindowId window) const;

  // Waits until the status page, its top-left at `page` on the screen,
  // shows that it saw the step, early (before arming) or not.
  void expect_seen(const Step& step, bool early, Point page = {}) const;

  // Once armed: each ignored step leaves the run going (after the page has
  // shown it saw the step, when it can see input); the ending step ends the
  // run with status 0, and nothing of it is left.
  void expect_ended_only_by(const std::vector<Step>& ignored, const Step& ending,
                            bool page_sees_input);

  Rgb pixel(int x, int y) const;
  bool wait_for_pixel(int x, int y, Rgb colour, milliseconds timeout = kShortTimeout) const;
  // True when the program is still running once the time has passed.
  bool still_running_after(milliseconds span);
  // Waits for the program to end (at most kStartupTimeout); false when a
  // window of its own showed meanwhile: any window, or with mapped_only one
  // that was mapped (once GDK has opened the display it keeps an unmapped
  // window of its own).
  bool ends_without_a_window(bool mapped_only = false);
  void expect_no_webkit_left() const;
  // Nothing the run started lives on (the program has ended).
  void expect_no_process_left() const;
  // Waits until the lister finds nothing alive in the program's session.
  void expect_none_left(std::vector<ProcessEntry> (*live)(pid_t session)) const;
  std::string log() const;  // the program's output, for failure messages

  TempDir files{"velune-saver"};
  std::filesystem::path config_home;
  LoopbackServer server;
  std::unique_ptr<Process> velune;
};

}  // namespace velune::e2e
