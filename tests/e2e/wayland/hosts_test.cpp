// Velune under Wayland's hosts: swayidle starts it after a short idle time
// and the user's input ends it; `velune --saver-host` names it and its
// time; the forms that name an X11 window to draw into end with status 2
// and one line saying why where there is no X.
#include <signal.h>

#include <algorithm>

#include "wayland/sway_saver.h"

namespace velune::e2e {
namespace {

using SwayHostTest = SwaySaverTest;

TEST_F(SwayHostTest, FormsNamingAnX11WindowEndWithStatusTwoWithoutX) {
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    std::map<std::string, std::string> environment;
  };
  const Case cases[] = {
      {"/p", {"/p", "4194305"}, {}},
      {"-window-id", {"-window-id", "0x400001"}, {}},
      {"-root in a host's window", {"-root"}, {{"XSCREENSAVER_WINDOW", "0x400001"}}},
  };
  for (const Case& item : cases) {
    SCOPED_TRACE(item.name);
    ProcessSpec spec{VELUNE_PROGRAM, item.arguments, sway_client_environment()};
    for (const auto& [name, value] : item.environment) spec.environment[name] = value;
    start(spec);
    EXPECT_EQ(velune->wait_for_exit(), exited_with(2)) << log();
    const std::string error = velune->standard_error();
    EXPECT_NE(error.find("X11 window"), std::string::npos) << error;
    EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 1) << error;
    EXPECT_EQ(velune->standard_output(), "");
  }
}

TEST_F(SwayHostTest, SwayidleStartsItAndInputEndsIt) {
  const std::vector<SwayOutput> screens = at_least_outputs(1);
  select_source(file_address(status_page()));
  const std::string pid_file = (files.path() / "velune.pid").string();
  // As the manual has it, with the run's pid kept apart from any other
  // Velune on the machine.
  start(ProcessSpec{"/usr/bin/swayidle",
                    {"timeout", "2", std::string(VELUNE_PROGRAM) + " /s & echo $! >" + pid_file,
                     "resume", "kill $(cat " + pid_file + ") 2>/dev/null"},
                    sway_client_environment()});
  ASSERT_TRUE(wait_for_layout_pixel(640, 300, kStatusPageBlue)) << log();
  ASSERT_TRUE(std::filesystem::exists(pid_file));
  const pid_t saver = std::stoi(read_text_file(pid_file));
  save_png(output_image(screens[0]), "wayland-swayidle");
  // Armed: half a second after the page showed.
  ASSERT_TRUE(still_running_after(milliseconds{1000})) << log();

  move_pointer_by(60, 0);
  EXPECT_TRUE(wait_until([saver] { return kill(saver, 0) != 0; }, kShortTimeout));
  expect_none_left(&live_webkit_processes_in_session);
  EXPECT_FALSE(is_near(layout_pixel(640, 300), kStatusPageBlue, 2));
  move_pointer_by(-60, 0);
}

TEST_F(SwayHostTest, TheHostCheckNamesSwayidleAndItsTime) {
  const std::unique_ptr<Process> idle =
      start_client(ProcessSpec{"/usr/bin/swayidle",
                               {"-w", "timeout", "600", "true", "timeout", "300",
                                std::string(VELUNE_PROGRAM) + " /s", "resume", "pkill -x velune"},
                               sway_client_environment()});
  std::string said;
  // Once swayidle runs as itself (not yet the test's fork).
  EXPECT_TRUE(wait_until(
      [&] {
        Process check(ProcessSpec{VELUNE_PROGRAM, {"--saver-host"}, sway_client_environment()});
        check.wait_for_exit(kShortTimeout);
        said = check.standard_output();
        return said.starts_with("swayidle");
      },
      kShortTimeout, milliseconds{50}));
  EXPECT_EQ(said, "swayidle starts Velune after 5 minutes\n");
}

}  // namespace
}  // namespace velune::e2e
