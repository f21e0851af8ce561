// The real xscreensaver daemon (Debian 12's 6.06) with a programs: line
// naming the installed Velune, as a user sets it up: -activate starts
// Velune inside xscreensaver's own full-screen window, where its page shows;
// -deactivate stops it (xscreensaver sends SIGTERM to its pid only), and
// neither Velune nor its WebKit processes are left. While the daemon runs,
// `velune --saver-host` says whether it starts Velune, and when, as its
// ~/.xscreensaver has it. The daemon refuses to
// start programs as root, so under root (CI) it runs as "nobody"; where no
// other user may run anything (a chroot whose top folder is closed to them)
// the test is skipped, saying why.
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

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

}  // namespace
}  // namespace velune::e2e
