// The real xsecurelock (Debian 12's 1.5.1) with the installed saver_velune
// as its saver: it starts Velune with "-root" and a window of its own in
// XSCREENSAVER_WINDOW (in decimal); Velune's page shows there; a key press
// unlocks (a stand-in authentication module that accepts at once), and
// xsecurelock stops the saver's process group with SIGTERM: nothing of
// Velune is left.
#include <sys/stat.h>

#include "hosts/hosted_saver.h"
#include "hosts/installed.h"
#include "screen_saver/support.h"

namespace velune::e2e {
namespace {

constexpr const char* kLocker = "/usr/bin/xsecurelock";

using XSecureLockTest = SaverTest;

TEST_F(XSecureLockTest, ItsSaverShowsVeluneAndUnlockingEndsIt) {
  ASSERT_TRUE(std::filesystem::exists(kLocker)) << "xsecurelock is not installed: run "
                                                   "scripts/install-deps.sh";
  select_source(file_address(status_page()));
  // xsecurelock takes any program whose name starts with "auth_" as its
  // authentication module; this one accepts whatever is typed.
  const std::filesystem::path auth = files.write("auth_accept", "#!/bin/sh\nexit 0\n");
  std::filesystem::permissions(auth, std::filesystem::perms(0755));
  start(ProcessSpec{kLocker,
                    {},
                    {{"XSECURELOCK_SAVER", installed_path("usr/libexec/xsecurelock/saver_velune")},
                     {"XSECURELOCK_AUTH", auth.string()},
                     {"XSECURELOCK_BLANK_TIMEOUT", "-1"},
                     // Its windows below the root window rather than in the
                     // composite overlay, where the test could not list them.
                     {"XSECURELOCK_NO_COMPOSITE", "1"}}});

  const auto found = wait_for_hosted_saver(*x);
  ASSERT_TRUE(found) << log();
  const WindowInfo& window = found->window;
  const WindowInfo& host = found->host;
  const pid_t saver = found->pid;
  EXPECT_NE(host.id, x->root());
  EXPECT_EQ(host.width, x->screen_width());
  EXPECT_EQ(host.height, x->screen_height());
  EXPECT_TRUE(x->wait_for_info(window.id, [&](const WindowInfo& now) {
    return now.width == host.width && now.height == host.height && now.viewable;
  }));
  EXPECT_TRUE(wait_for_pixel(x->screen_width() / 2, x->screen_height() / 2, kStatusPageBlue,
                             kStartupTimeout))
      << log();
  save_png(capture_screen(*x), "xsecurelock-locked");
  const SaverProcesses processes = saver_processes(saver);
  EXPECT_FALSE(processes.webkit.empty()) << "no WebKit process found under " << saver;

  x->key_tap("space");
  EXPECT_EQ(velune->wait_for_exit(kShortTimeout), exited_with(0)) << "still locked\n" << log();
  EXPECT_TRUE(wait_until_all_ended(processes)) << "still running:\n"
                                               << describe_running(processes) << '\n'
                                               << log();
}

}  // namespace
}  // namespace velune::e2e
