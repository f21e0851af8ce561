// The ways the X11 screen-saver hosts start a saver, each drawing into a
// host window of the test's own: the saver fills that window, shows its
// page, never opens the configuration window, and ends on SIGTERM (how
// every host stops it) without leaving WebKit behind. A host that resizes
// its window (xscreensaver's settings dialog) gets a saver that follows.
#include <csignal>
#include <cstdio>
#include <functional>

#include "hosts/installed.h"
#include "screen_saver/support.h"
#include "support/case_name.h"

namespace velune::e2e {
namespace {

constexpr int kHostLeft = 200;
constexpr int kHostTop = 150;
constexpr int kHostWidth = 320;
constexpr int kHostHeight = 200;
constexpr const char* kConfigurationTitle = "Velune Configuration";

// As xscreensaver writes XSCREENSAVER_WINDOW and --window-id: "0x%lX".
std::string hex(WindowId window) {
  char text[32];
  std::snprintf(text, sizeof text, "0x%lX", window);
  return text;
}

class HostFormTest : public SaverTest {
 protected:
  void SetUp() override {
    SaverTest::SetUp();
    if (IsSkipped()) return;
    // Served rather than read from a file, so a saver with another HOME (a
    // host's stripped environment) loads it just the same.
    status_page();
    server.serve("/status.html", "text/html",
                 read_text_file(files.path() / "pages/status-page.html"));
    select_source(server.address("/status.html"));
  }

  // A host's stripped environment (mate-screensaver's allow-list): no
  // XDG_CONFIG_HOME, no XDG_RUNTIME_DIR; the settings come from HOME.
  std::vector<std::string> stripped_environment() {
    const std::string home = (files.path() / "home").string();
    files.write("home/.config/velune/config.json",
                read_text_file(config_home / "velune/config.json"));
    return {"-i", "DISPLAY=" + std::string(std::getenv("DISPLAY")), "HOME=" + home,
            "PATH=/usr/bin:/bin", "LANG=C.UTF-8", "DBUS_SESSION_BUS_ADDRESS=disabled:",
            // Not from the host: keeps an accessibility bus off the test display.
            "NO_AT_BRIDGE=1"};
  }

  // The saver's window, once it is inside the host window and fills it.
  std::optional<WindowInfo> wait_for_embedding(WindowId host, int width, int height) {
    const auto window = wait_for_saver_window();
    if (!window) return std::nullopt;
    const bool filled = x->wait_for_info(window->id, [&](const WindowInfo& now) {
      return now.parent == host && now.x == 0 && now.y == 0 && now.width == width &&
             now.height == height;
    });
    if (!filled) return std::nullopt;
    return x->info(window->id);
  }

  void expect_no_configuration_window() const {
    const pid_t pid = velune->pid();
    EXPECT_TRUE(x->find_windows([pid](const WindowInfo& info) {
                   return info.pid == pid && info.title == kConfigurationTitle;
                 }).empty());
  }

  void expect_ends_on_sigterm() {
    velune->send_signal(SIGTERM);
    EXPECT_EQ(velune->wait_for_exit(kShortTimeout), exited_with(0)) << log();
    expect_no_webkit_left();
  }
};

TEST_F(HostFormTest, EachHostsFormDrawsIntoTheHostWindow) {
  struct Case {
    const char* name;
    // The saver's start, given the host window and a second window that
    // XSCREENSAVER_WINDOW names where --window-id must win.
    std::function<ProcessSpec(WindowId host, WindowId other)> spec;
  };
  const std::string hack = installed_path("usr/libexec/xscreensaver/velune");
  const std::string xsecurelock_saver = installed_path("usr/libexec/xsecurelock/saver_velune");
  const Case cases[] = {
      {"xscreensaver: -root, XSCREENSAVER_WINDOW in hexadecimal",
       [&](WindowId host, WindowId) {
         return ProcessSpec{hack, {"-root"}, {{"XSCREENSAVER_WINDOW", hex(host)}}};
       }},
      {"xsecurelock: saver_velune -root, XSCREENSAVER_WINDOW in decimal",
       [&](WindowId host, WindowId) {
         return ProcessSpec{
             xsecurelock_saver, {"-root"}, {{"XSCREENSAVER_WINDOW", std::to_string(host)}}};
       }},
      {"mate-screensaver: --root in a stripped environment",
       [&](WindowId host, WindowId) {
         std::vector<std::string> arguments = stripped_environment();
         arguments.insert(arguments.end(), {"XSCREENSAVER_WINDOW=" + hex(host), hack, "--root"});
         return ProcessSpec{"/usr/bin/env", arguments, {}};
       }},
      {"xscreensaver-settings: --root --window-id 0x..., which wins",
       [&](WindowId host, WindowId other) {
         return ProcessSpec{
             hack, {"--root", "--window-id", hex(host)}, {{"XSCREENSAVER_WINDOW", hex(other)}}};
       }},
      {"-window-id in decimal",
       [&](WindowId host, WindowId) {
         return ProcessSpec{VELUNE_PROGRAM, {"-window-id", std::to_string(host)}, {}};
       }},
      // In capitals, as the Windows switches are taken: never the
      // configuration window, which would open under a lock screen.
      {"-ROOT in capitals",
       [&](WindowId host, WindowId) {
         return ProcessSpec{VELUNE_PROGRAM, {"-ROOT"}, {{"XSCREENSAVER_WINDOW", hex(host)}}};
       }},
      {"-WINDOW-ID in capitals",
       [&](WindowId host, WindowId other) {
         return ProcessSpec{
             VELUNE_PROGRAM, {"-WINDOW-ID", hex(host)}, {{"XSCREENSAVER_WINDOW", hex(other)}}};
       }},
  };
  for (const Case& item : cases) {
    SCOPED_TRACE(item.name);
    PlainWindow host(*x, kHostLeft, kHostTop, kHostWidth, kHostHeight, kParentGreenPixel,
                     "host window");
    PlainWindow other(*x, 0, 0, 100, 100, kOlivePixel, "another window");
    start(item.spec(host.id(), other.id()));

    const auto window = wait_for_embedding(host.id(), kHostWidth, kHostHeight);
    ASSERT_TRUE(window) << log();
    EXPECT_TRUE(wait_for_pixel(kHostLeft + kHostWidth / 2, kHostTop + kHostHeight / 2,
                               kStatusPageBlue, kStartupTimeout))
        << log();
    EXPECT_EQ(capture(*x, 0, 0, 100, 100).share(kOlive), 1.0) << "drawn into the other window";
    save_png(capture(*x, kHostLeft, kHostTop, kHostWidth, kHostHeight),
             "host-form-" + testing_support::case_name(item.name));
    expect_no_configuration_window();
    expect_ends_on_sigterm();
    velune.reset();
  }
}

TEST_F(HostFormTest, TheSaverFollowsItsHostWindowsSize) {
  PlainWindow host(*x, kHostLeft, kHostTop, kHostWidth, kHostHeight, kParentGreenPixel,
                   "host window");
  start(ProcessSpec{VELUNE_PROGRAM, {"--window-id", hex(host.id())}, {}});
  ASSERT_TRUE(wait_for_embedding(host.id(), kHostWidth, kHostHeight)) << log();
  ASSERT_TRUE(
      wait_for_pixel(kHostLeft + 10, kHostTop + kHostHeight - 10, kStatusPageBlue, kStartupTimeout))
      << log();

  struct Size {
    int width;
    int height;
  };
  for (const Size size : {Size{480, 300}, Size{200, 120}, Size{kHostWidth, kHostHeight}}) {
    SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
    host.resize(size.width, size.height);
    EXPECT_TRUE(wait_for_embedding(host.id(), size.width, size.height)) << log();
    // The page fills the new size up to its far corner.
    EXPECT_TRUE(wait_for_pixel(kHostLeft + size.width - 3, kHostTop + size.height - 3,
                               kStatusPageBlue, kShortTimeout))
        << describe(pixel(kHostLeft + size.width - 3, kHostTop + size.height - 3));
    save_png(capture(*x, kHostLeft, kHostTop, size.width, size.height),
             "host-resized-" + std::to_string(size.width) + "x" + std::to_string(size.height));
  }
  expect_ends_on_sigterm();
}

// Without XSCREENSAVER_WINDOW (xautolock, or by hand) -root covers the
// screen and, with no host to watch for input, ends on input itself.
TEST_F(HostFormTest, RootWithoutAHostWindowCoversTheScreenAndEndsOnInput) {
  start(ProcessSpec{"/usr/bin/env", {"-u", "XSCREENSAVER_WINDOW", VELUNE_PROGRAM, "-root"}, {}});
  const auto window = wait_for_saver_window();
  ASSERT_TRUE(window) << log();
  EXPECT_TRUE(x->wait_for_info(window->id, [&](const WindowInfo& now) {
    return now.root_x == 0 && now.root_y == 0 && now.width == x->screen_width() &&
           now.height == x->screen_height();
  })) << "not over the whole screen";
  ASSERT_TRUE(wait_for_focus(window->id)) << log();
  ASSERT_TRUE(still_running_after(milliseconds{1000})) << "armed by now\n" << log();
  x->key_tap("a");
  EXPECT_EQ(velune->wait_for_exit(kShortTimeout), exited_with(0)) << log();
  expect_no_webkit_left();
}

}  // namespace
}  // namespace velune::e2e
