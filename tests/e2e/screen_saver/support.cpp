/*
 * Writes a test's settings and pages into its own temporary folder, starts the program on them and
 * judges the run from outside, by captured pixels, windows, output, exit status and live
 * processes. The order matters: settings and pages are written first, then the program starts, and
 * only then can a test wait for windows, send input or check the end, because those helpers work
 * on the process held in `velune`. The free functions work out the colours and places expected on
 * screen, and the fixture's members compare them with captures.
 */
#include "screen_saver/support.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "text/escape.h"

#ifndef VELUNE_PROGRAM
#error "VELUNE_PROGRAM must name the velune program"
#endif
#ifndef VELUNE_SAVER_FIXTURES
#error "VELUNE_SAVER_FIXTURES must name tests/e2e/screen_saver/fixtures"
#endif

namespace velune::e2e {

namespace {

std::string replace_all(std::string text, std::string_view from, std::string_view to) {
  // The search resumes after the inserted text, so a value that contains `from` is not expanded
  // again. `from` must not be empty: it would match at every position and the loop would not end.
  for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// The strongest channel decides, so a pure blue counts as bright. Values from 17 to 96 are neither
// bright nor dark: blurred edges neither widen the box nor count as black.
bool is_bright(Rgb colour) {
  return std::max({colour.red, colour.green, colour.blue}) > 96;
}
bool is_dark(Rgb colour) {
  return std::max({colour.red, colour.green, colour.blue}) <= 16;
}

double dark_share(const Image& image) {
  int dark = 0;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) dark += is_dark(image.pixel(x, y)) ? 1 : 0;
  }
  // Widened to double before multiplying, so a large image cannot overflow int. An image without
  // pixels gives 0/0, a NaN, which fails the comparison in shows_the_wordmark.
  return static_cast<double>(dark) / (static_cast<double>(image.width) * image.height);
}

}  // namespace

BrightBox bright_box(const Image& image) {
  // Starts inside out, so the first bright pixel sets all four sides. With no bright pixel the
  // width stays negative, which shows_the_wordmark rejects.
  BrightBox box{image.width, image.height, -1, -1};
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      if (!is_bright(image.pixel(x, y))) continue;
      box.left = std::min(box.left, x);
      box.top = std::min(box.top, y);
      box.right = std::max(box.right, x);
      box.bottom = std::max(box.bottom, y);
    }
  }
  return box;
}

// The wordmark is a fifth of the screen's width and about a seventh of
// that high; the rest is black.
bool shows_the_wordmark(const Image& screen) {
  // On a screen 1920 wide the box must be 193 to 386 wide and 9 to 57 high (384 * 59 / 424 = 53,
  // plus 4). The lower bounds turn away specks, the upper ones a page with bright pixels spread
  // about.
  const BrightBox box = bright_box(screen);
  return dark_share(screen) > 0.95 && box.width() > screen.width / 10 &&
         box.width() <= screen.width / 5 + 2 && box.height() > 8 &&
         box.height() <= screen.width / 5 * 59 / 424 + 4;
}

Point seen_square(Input input) {
  // Squares lie 48 apart in one row: key at x 24, click at 72, move at 120.
  return Point{24 + 48 * (static_cast<int>(input) - 1), 24};
}

Rgb seen_colour(Input input, bool early, int x, int y) {
  // Blue is 40, 80 or 120 by kind, and 60, 100 or 140 when early, so it always fits a byte. Red
  // and green hold the position modulo 256: x 300 gives red 44.
  const int blue = static_cast<int>(input) * 40 + (early ? 20 : 0);
  return Rgb{static_cast<std::uint8_t>(x % 256), static_cast<std::uint8_t>(y % 256),
             static_cast<std::uint8_t>(blue)};
}

void perform(const XSession& x, const Step& step) {
  switch (step.input) {
    case Input::key:
      x.key_tap("a");
      break;
    case Input::click:
      x.click(1);
      break;
    case Input::move:
      x.move_pointer_to(step.x, step.y);
      break;
  }
}

std::string own_lines(const std::string& error_stream) {
  std::istringstream all(error_stream);
  std::string line;
  std::string own;
  while (std::getline(all, line)) {
    if (line.starts_with("velune: ")) own += line + "\n";
  }
  return own;
}

std::uint64_t proc_field_bytes(const std::filesystem::path& file, const std::string& field) {
  std::ifstream lines(file);
  std::string line;
  while (std::getline(lines, line)) {
    // The colon makes the whole name match, not just the start of a longer one. Extraction skips
    // the padding and stops before the unit, so "VmRSS:   2048 kB" gives 2097152.
    if (!line.starts_with(field + ":")) continue;
    std::istringstream fields(line.substr(field.size() + 1));
    std::uint64_t kib = 0;
    fields >> kib;
    return kib * 1024;
  }
  return 0;
}

int closed_port() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  // The zeroed port asks the system to choose a free one at bind; getsockname then writes the
  // choice back here.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ::bind(fd, reinterpret_cast<sockaddr*>(&address), length);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(fd);
  return ntohs(address.sin_port);
}

std::string file_address(const std::filesystem::path& path) {
  std::string address = "file://";
  for (const char c : path.string()) {
    // isalnum is undefined for negative values, which a plain char may hold for non-ASCII bytes.
    // Each byte is escaped by itself: a space becomes %20, a UTF-8 é %C3%A9.
    const auto byte = static_cast<unsigned char>(c);
    if (std::isalnum(byte) != 0 || std::string_view("/-._~").find(c) != std::string_view::npos) {
      address += c;
    } else {
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned>(byte));
      address += escaped;
    }
  }
  return address;
}

void SaverTest::SetUp() {
  DisplayTest::SetUp();
  // Must stay the "config" folder that select_source and write_rotation write into, as start()
  // hands this path to the program.
  config_home = files.path() / "config";
  std::filesystem::create_directories(config_home);
}

void SaverTest::select_source(const std::string& uri) const {
  files.write("config/velune/config.json",
              "{\n  \"custom_sources\": [],\n  \"selected_uri\": " + json_string(uri) + "\n}\n");
}

void SaverTest::write_rotation(const std::vector<std::string>& uris, int seconds) const {
  std::string pages;
  for (const std::string& uri : uris) {
    if (!pages.empty()) pages += ", ";
    pages += "{\"uri\": " + json_string(uri) + ", \"seconds\": " + std::to_string(seconds) + "}";
  }
  files.write("config/velune/rotation.json", "{\"enabled\": true, \"pages\": [" + pages + "]}");
}

std::string SaverTest::page_sent_to_another_host() {
  server.serve("/login.html", "text/html", "<!doctype html><title>Sign in</title><p>Sign in");
  server.redirect("/board", "http://localhost:" + std::to_string(server.port()) + "/login.html");
  return server.address("/board");
}

std::filesystem::path SaverTest::status_page(const std::string& file_name) {
  server.serve("/gate.js", "text/javascript", "// the page may go on\n");
  return fixture_page("status-page.html", {{"GATE", server.address("/gate.js")}}, file_name);
}

std::filesystem::path SaverTest::fixture_page(const std::string& fixture,
                                              const std::map<std::string, std::string>& values,
                                              const std::string& file_name) {
  std::string page = read_text_file(std::filesystem::path(VELUNE_SAVER_FIXTURES) / fixture);
  // Keys are replaced in sorted order, so a value containing the placeholder of a later key is
  // itself expanded.
  for (const auto& [key, value] : values) page = replace_all(page, "{{" + key + "}}", value);
  return files.write("pages/" + (file_name.empty() ? fixture : file_name), page);
}

std::string velune_status(const std::filesystem::path& runtime_folder,
                          const std::filesystem::path& state_folder) {
  Process asked(ProcessSpec{VELUNE_PROGRAM,
                            {"--status"},
                            {{"XDG_RUNTIME_DIR", runtime_folder.string()},
                             {"XDG_STATE_HOME", state_folder.string()},
                             {"DISPLAY", ""},
                             {"WAYLAND_DISPLAY", ""}}});
  EXPECT_EQ(asked.wait_for_exit(kShortTimeout), exited_with(0)) << asked.standard_error();
  return asked.standard_output();
}

Process& SaverTest::start_velune(std::vector<std::string> arguments) {
  return start(ProcessSpec{VELUNE_PROGRAM, std::move(arguments), {}});
}

Process& SaverTest::start(ProcessSpec spec) {
  // Written before the start: the program reads its settings at once.
  spec.environment["XDG_CONFIG_HOME"] = config_home.string();
  // The new process is created before the old one is let go; reset `velune` first when two runs
  // must not overlap.
  velune = std::make_unique<Process>(spec);
  return *velune;
}

std::optional<WindowInfo> SaverTest::wait_for_saver_window() const {
  const pid_t pid = velune->pid();
  return x->wait_for_window(
      [pid](const WindowInfo& info) { return info.title == kSaverTitle && info.pid == pid; });
}

bool SaverTest::wait_for_focus(WindowId window) const {
  return wait_until([&] { return x->focus_window() == window; }, kStartupTimeout, milliseconds{1});
}

void SaverTest::expect_seen(const Step& step, bool early, Point page) const {
  const bool key = step.input == Input::key;
  // Steps are in screen coordinates, the colour in page coordinates. With the page at 100,50, an
  // armed move to 400,90 gives red 44, green 40, blue 120, looked for at 220,74.
  const Rgb expected =
      seen_colour(step.input, early, key ? 0 : step.x - page.x, key ? 0 : step.y - page.y);
  const Point square = seen_square(step.input);
  // The first input may come before the page's first paint.
  const bool seen = wait_for_pixel(page.x + square.x, page.y + square.y, expected, kStartupTimeout);
  EXPECT_TRUE(seen) << "the page shows " << describe(pixel(page.x + square.x, page.y + square.y))
                    << ", not " << describe(expected)
                    << " (blue: 40 per kind, key 1, click 2, move 3; +20 before arming)";
}

void SaverTest::expect_ended_only_by(const std::vector<Step>& ignored, const Step& ending,
                                     bool page_sees_input) {
  for (const Step& step : ignored) {
    perform(*x, step);
    // Checked before the wait: staying alive proves little unless the page really received the
    // input.
    if (page_sees_input) expect_seen(step, false);
    ASSERT_TRUE(still_running_after(milliseconds{700}))
        << "ended at the move to " << step.x << "," << step.y << '\n'
        << log();
  }
  perform(*x, ending);
  EXPECT_EQ(velune->wait_for_exit(kShortTimeout), exited_with(0)) << log();
  expect_no_process_left();
}

Rgb SaverTest::pixel(int left, int top) const {
  return capture(*x, left, top, 1, 1).pixel(0, 0);
}

bool SaverTest::wait_for_pixel(int left, int top, Rgb colour, milliseconds timeout) const {
  // The tolerance of 2 stays well below the 20 that separates early from armed input in
  // seen_colour.
  return wait_until([&] { return is_near(pixel(left, top), colour, 2); }, timeout, milliseconds{5});
}

bool SaverTest::still_running_after(milliseconds span) {
  return !velune->wait_for_exit(span).has_value();
}

bool SaverTest::ends_without_a_window(bool mapped_only) {
  const pid_t pid = velune->pid();
  const auto counts = [pid, mapped_only](const WindowInfo& info) {
    return info.pid == pid && (info.mapped || !mapped_only);
  };
  bool window_seen = false;
  wait_until([&] {
    // Remembers a window that has since closed. If time runs out with no window seen the result is
    // still true, so the exit status needs its own check.
    window_seen = window_seen || !x->find_windows(counts).empty();
    return velune->has_exited();
  });
  return !window_seen;
}

void SaverTest::expect_no_webkit_left() const {
  expect_none_left(&live_webkit_processes_in_session);
}

void SaverTest::expect_no_process_left() const {
  expect_none_left(&live_processes_in_session);
}

void SaverTest::expect_none_left(std::vector<ProcessEntry> (*live)(pid_t session)) const {
  std::vector<ProcessEntry> left;
  const bool gone = wait_until(
      [&] {
        // Polled, as child processes may outlive the main one briefly. `left` keeps the last list
        // for the failure message, and `velune` must not be reset before this.
        left = live(velune->session());
        return left.empty();
      },
      kShortTimeout);
  EXPECT_TRUE(gone) << "still running:\n" << describe(left);
}

std::string SaverTest::log() const {
  if (!velune) return "(not started)";
  return "--- stdout\n" + velune->standard_output() + "--- stderr\n" + velune->standard_error();
}

}  // namespace velune::e2e
