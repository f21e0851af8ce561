// The real xscreensaver daemon (Debian 12's 6.06) with a programs: line
// naming the installed Velune, as a user sets it up: -activate starts
// Velune inside xscreensaver's own full-screen window, where its page shows;
// -deactivate stops it (xscreensaver sends SIGTERM to its pid only), and
// neither Velune nor its WebKit processes are left. While the daemon runs,
// `velune --saver-host` says whether it starts Velune, and when, as its
// ~/.xscreensaver has it. The daemon refuses to
// start programs as root, so under root (CI) it runs as "nobody"; where no
// other user may run anything (a chroot whose top folder is closed to them)
// the test is skipped, saying why. The configuration window's line over
// the list says the same, with "How to set it up" where Velune is not
// started, and names no host once the daemon has gone.
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <thread>

#include "hosts/hosted_saver.h"
#include "hosts/installed.h"
#include "screen_saver/support.h"

namespace velune::e2e {
namespace {

constexpr const char* kDaemon = "/usr/bin/xscreensaver";
constexpr const char* kCommand = "/usr/bin/xscreensaver-command";

class XScreensaverTest : public SaverTest {
 protected:
  void SetUp() override {
    SaverTest::SetUp();
    if (IsSkipped()) return;
    ASSERT_TRUE(std::filesystem::exists(kDaemon)) << "xscreensaver is not installed: run "
                                                     "scripts/install-deps.sh";
    struct stat top {};
    if (geteuid() == 0 && stat("/", &top) == 0 && (top.st_mode & S_IXOTH) == 0) {
      GTEST_SKIP() << "/ is closed to other users, so no program runs as nobody here (a "
                      "chroot in a folder made by mktemp -d?)";
    }
    // Everything the daemon's user reads lies in a folder it may enter: the
    // installed tree (copied, as the build folder may not be open to it) and
    // its home.
    std::filesystem::permissions(shared.path(), std::filesystem::perms(0755));
    std::filesystem::copy(
        installed_path("usr"), shared.path() / "usr",
        std::filesystem::copy_options::recursive | std::filesystem::copy_options::copy_symlinks);
    home = shared.path() / "home";
    status_page();
    server.serve("/status.html", "text/html",
                 read_text_file(files.path() / "pages/status-page.html"));
    shared.write(
        "home/.config/velune/config.json",
        "{\"custom_sources\": [], \"selected_uri\": \"" + server.address("/status.html") + "\"}\n");
    // One program, started at once by -activate: no fade, lock or splash.
    shared.write("home/.xscreensaver",
                 "timeout:\t0:30:00\ncycle:\t\t0:00:00\nlock:\t\tFalse\nlockTimeout:\t0:00:00\n"
                 "fade:\t\tFalse\nunfade:\t\tFalse\nsplash:\t\tFalse\ndpmsEnabled:\tFalse\n"
                 "grabDesktopImages:\tFalse\nmode:\t\tone\nselected:\t0\n"
                 "programs:\t\t\\\n\t\t\"Velune\"\t" +
                     (shared.path() / "usr/libexec/xscreensaver/velune").string() +
                     " --root\t\\n\\\n\n");
    if (geteuid() == 0) {
      const passwd* nobody = getpwnam("nobody");
      ASSERT_NE(nobody, nullptr);
      user = *nobody;
      for (const auto& entry : std::filesystem::recursive_directory_iterator(home)) {
        ASSERT_EQ(lchown(entry.path().c_str(), user.pw_uid, user.pw_gid), 0) << entry.path();
      }
      ASSERT_EQ(chown(home.c_str(), user.pw_uid, user.pw_gid), 0);
    }
    daemon = std::make_unique<Process>(as_saver_user({kDaemon, "--no-splash", "--verbose"}));
    ASSERT_TRUE(wait_until([&] { return command("-time"); })) << daemon_log();
  }

  void TearDown() override {
    if (daemon && !daemon->has_exited()) {
      command("-exit");
      daemon->wait_for_exit(kShortTimeout);
    }
    SaverTest::TearDown();
  }

  // The command with a minimal environment, as the daemon's user.
  ProcessSpec as_saver_user(std::vector<std::string> command_line) const {
    std::vector<std::string> arguments;
    std::string program = "/usr/bin/env";
    if (geteuid() == 0) {
      program = "/usr/bin/setpriv";
      arguments = {"--reuid=" + std::to_string(user.pw_uid),
                   "--regid=" + std::to_string(user.pw_gid), "--clear-groups", "/usr/bin/env"};
    }
    arguments.insert(arguments.end(), {"-i", "HOME=" + home.string(), "PATH=/usr/bin:/bin",
                                       "DISPLAY=" + std::string(std::getenv("DISPLAY")),
                                       // No session bus or accessibility bus on the test display.
                                       "DBUS_SESSION_BUS_ADDRESS=disabled:", "NO_AT_BRIDGE=1"});
    arguments.insert(arguments.end(), command_line.begin(), command_line.end());
    return ProcessSpec{program, arguments, {}};
  }

  // `velune --saver-host` of the installed program, as the daemon's user.
  std::unique_ptr<Process> check_host() const {
    auto check = std::make_unique<Process>(
        as_saver_user({(shared.path() / "usr/bin/velune").string(), "--saver-host"}));
    check->wait_for_exit(kShortTimeout);
    return check;
  }

  void write_settings(const std::string& mode, const std::string& programs) const {
    shared.write("home/.xscreensaver", "timeout:\t0:30:00\nlock:\t\tFalse\nsplash:\t\tFalse\n" +
                                           mode + "programs:\t\t\\\n" + programs + "\n");
    if (geteuid() == 0) {
      ASSERT_EQ(chown((home / ".xscreensaver").c_str(), user.pw_uid, user.pw_gid), 0);
    }
  }

  // xscreensaver-command with one switch; true when it succeeded.
  bool command(const std::string& name) const {
    Process run(as_saver_user({kCommand, name}));
    return run.wait_for_exit(kShortTimeout) == exited_with(0);
  }

  std::string daemon_log() const {
    return daemon ? "--- xscreensaver and its programs\n" + daemon->standard_error() +
                        daemon->standard_output()
                  : "";
  }

  void click_at(int root_x, int root_y, int times = 1) const {
    x->move_pointer_to(root_x, root_y);
    std::this_thread::sleep_for(milliseconds{150});
    for (int click = 0; click < times; ++click) {
      x->click();
      std::this_thread::sleep_for(milliseconds{60});
    }
  }

  // The configuration window's line over the list, its words from
  // kWordsX on, in the middle of the row kLineY.
  static constexpr int kLineY = 86;
  static constexpr int kWordsX = 60;

  // "How to set it up", clicked: its dialog's Copy copies `step`.
  void expect_setup_step(const WindowInfo& window, const std::string& step_wanted,
                         const std::string& name) const {
    const auto window_shot = [&] {
      return capture(*x, window.root_x, window.root_y, window.width, window.height);
    };
    // "How to set it up": the last ink on the line, right of the words; in
    // its dialog, Copy left of the blue Close.
    const Image image = window_shot();
    const auto ink = box_unlike(image, Box{kWordsX, kLineY - 8, 440, 16}, image.pixel(8, 300), 60);
    ASSERT_TRUE(ink);
    click_at(window.root_x + ink->right() - 20, window.root_y + kLineY);
    std::optional<Box> close;
    std::optional<Box> before;
    ASSERT_TRUE(wait_until([&] {
      before = close;
      close = largest_patch(window_shot(), Rgb{0x0F, 0x6C, 0xBD}, 8,
                            Box{0, 100, window.width, window.height - 200});
      return close && close->width > 60 && before && *before == *close;
    })) << "no setup dialog";
    save_png(window_shot(), std::string("config-window-host-setup-") + name);
    const std::string step =
        x->clipboard_text_after([&] {
           click_at(window.root_x + close->x - 50, window.root_y + close->center_y());
         }).value_or("(nothing copied)");
    EXPECT_EQ(step, step_wanted);
  }

  TempDir shared{"velune-xscreensaver"};
  std::filesystem::path home;
  passwd user{};
  std::unique_ptr<Process> daemon;
};

TEST_F(XScreensaverTest, ActivateShowsVeluneInItsWindowAndDeactivateEndsIt) {
  ASSERT_TRUE(command("-activate")) << daemon_log();
  const auto found = wait_for_hosted_saver(*x);
  ASSERT_TRUE(found) << daemon_log();
  const WindowInfo& window = found->window;
  const WindowInfo& host = found->host;
  const pid_t saver = found->pid;
  // xscreensaver's own window, over the whole screen, holds Velune.
  EXPECT_EQ(host.parent, x->root());
  EXPECT_TRUE(host.override_redirect);
  EXPECT_EQ(host.pid, window.pid) << "xscreensaver names its program's pid on its window";
  EXPECT_EQ(host.width, x->screen_width());
  EXPECT_EQ(host.height, x->screen_height());
  EXPECT_TRUE(x->wait_for_info(window.id, [&](const WindowInfo& now) {
    return now.x == 0 && now.y == 0 && now.width == host.width && now.height == host.height &&
           now.viewable;
  })) << daemon_log();
  EXPECT_TRUE(wait_for_pixel(x->screen_width() / 2, x->screen_height() / 2, kStatusPageBlue,
                             kStartupTimeout))
      << daemon_log();
  save_png(capture_screen(*x), "xscreensaver-activated");

  const SaverProcesses processes = saver_processes(saver);
  EXPECT_FALSE(processes.webkit.empty()) << "no WebKit process found under " << saver;

  ASSERT_TRUE(command("-deactivate")) << daemon_log();
  EXPECT_TRUE(wait_until_all_ended(processes)) << "still running:\n"
                                               << describe_running(processes) << '\n'
                                               << daemon_log();
  EXPECT_FALSE(x->exists(window.id));
}

TEST_F(XScreensaverTest, TheHostCheckSaysWhetherItStartsVeluneAndWhatToDoIfNot) {
  const std::string velune_line = "\t\t\"Velune\"\t" +
                                  (shared.path() / "usr/libexec/xscreensaver/velune").string() +
                                  " --root\t\\n\\\n";
  // As set up: Velune chosen, after the file's 30 minutes.
  auto check = check_host();
  EXPECT_EQ(check->wait_for_exit(), exited_with(0)) << check->standard_error();
  EXPECT_EQ(check->standard_output(), "xscreensaver starts Velune after 30 minutes\n");

  // Listed, another chosen: the lines that choose it.
  write_settings("mode:\t\tone\nselected:\t0\n", "\t\tmaze --root\t\\n\\\n" + velune_line);
  check = check_host();
  EXPECT_EQ(check->wait_for_exit(), exited_with(1)) << check->standard_error();
  EXPECT_EQ(check->standard_output(),
            "xscreensaver is running but shows another screen saver\n"
            "How to set it up: Set these lines in ~/.xscreensaver, or choose Velune in "
            "xscreensaver-settings:\n"
            "    mode:\t\tone\n"
            "    selected:\t1\n");

  // Not listed: the line to add, naming this program where no link of
  // the hosts' is installed in /usr.
  write_settings("mode:\t\trandom\n", "\t\tmaze --root\t\\n\\\n");
  check = check_host();
  EXPECT_EQ(check->wait_for_exit(), exited_with(1)) << check->standard_error();
  const std::string program = std::filesystem::exists("/usr/libexec/xscreensaver/velune")
                                  ? "/usr/libexec/xscreensaver/velune"
                                  : (shared.path() / "usr/bin/velune").string();
  EXPECT_EQ(check->standard_output(),
            "xscreensaver is running, but Velune is not in its list of screen savers\n"
            "How to set it up: Add this line to the programs: list in ~/.xscreensaver, then "
            "choose Velune in xscreensaver-settings:\n"
            "    \"Velune\"  " +
                program + " --root \\n\\\n");
}

TEST_F(XScreensaverTest, TheConfigurationWindowSaysWhetherTheHostStartsVelune) {
  struct Case {
    const char* name;
    const char* programs_before;  // before Velune's line; nothing: the daemon has gone
    std::string line;
    std::string step;  // what "How to set it up"'s Copy copies; empty: none offered
  };
  const std::string velune_line = "\t\t\"Velune\"\t" +
                                  (shared.path() / "usr/libexec/xscreensaver/velune").string() +
                                  " --root\t\\n\\\n";
  const Case cases[] = {
      {"chosen", "", "xscreensaver starts Velune after 30 minutes", ""},
      {"another chosen", "\t\tmaze --root\t\\n\\\n",
       "xscreensaver is running but shows another screen saver", "mode:\t\tone\nselected:\t1"},
      {"no host", nullptr, "No screen-saver host is running", "xscreensaver --no-splash &"},
  };
  for (const Case& item : cases) {
    SCOPED_TRACE(item.name);
    if (item.programs_before == nullptr) {
      ASSERT_TRUE(command("-exit")) << daemon_log();
      ASSERT_TRUE(daemon->wait_for_exit(kShortTimeout).has_value()) << daemon_log();
    } else {
      write_settings("mode:\t\tone\nselected:\t0\n", item.programs_before + velune_line);
    }
    Process window_program(as_saver_user(
        {"LANG=C.UTF-8", "GTK_THEME=Adwaita", (shared.path() / "usr/bin/velune").string(), "/c"}));
    const pid_t pid = window_program.pid();
    const auto found = x->wait_for_window([pid](const WindowInfo& info) {
      return info.pid == pid && info.viewable && info.title == "Velune Configuration";
    });
    ASSERT_TRUE(found) << window_program.standard_error();
    const WindowInfo window = *found;
    const auto window_shot = [&] {
      return capture(*x, window.root_x, window.root_y, window.width, window.height);
    };
    // The line comes once the list is drawn.
    ASSERT_TRUE(wait_until([&] {
      const Image image = window_shot();
      return pixels_unlike(image, Box{kWordsX, kLineY - 8, 200, 16}, image.pixel(8, 300), 60) > 20;
    })) << window_program.standard_error();
    save_png(window_shot(), std::string("config-window-host-") + item.name);

    // Read as a person reads it: Control+A selects the page's words,
    // Control+C copies them.
    x->move_pointer_to(window.root_x + 8, window.root_y + 300);
    const std::string page = x->clipboard_text_after([&] {
                                x->key_tap_holding("Control_L", "a");
                                x->key_tap_holding("Control_L", "c");
                              }).value_or("(nothing copied)");
    EXPECT_NE(page.find(item.line + "\n"), std::string::npos) << page;
    const bool offers_setup = page.find("How to set it up") != std::string::npos;
    EXPECT_EQ(offers_setup, !item.step.empty()) << page;
    if (offers_setup && !item.step.empty()) expect_setup_step(window, item.step, item.name);
    x->request_close(window.id);
    EXPECT_EQ(window_program.wait_for_exit(), exited_with(0)) << window_program.standard_error();
  }
}

}  // namespace
}  // namespace velune::e2e
