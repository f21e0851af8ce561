// Reading the facts: a process table written as files (what /proc holds:
// numbered folders with cmdline and environ), the hosts' files in a home of
// the test's own, programs on a PATH of its own; and MATE's settings
// through GSettings from a key file, on schemas of the test's own.
#define G_SETTINGS_ENABLE_BACKEND
#include <gio/gio.h>
#include <gio/gsettingsbackend.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "hosts/gather_host_facts.h"
#include "hosts/host_check.h"
#include "hosts/mate_settings.h"
#include "support/temp_dir.h"

namespace velune::hosts {
namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

std::string nul_separated(const std::vector<std::string>& words) {
  std::string out;
  for (const std::string& word : words) out += word + '\0';
  return out;
}

class GatherHostFacts : public testing::Test {
 protected:
  void SetUp() override {
    places.proc = root.path() / "proc";
    places.user = ::getuid();
    places.home = root.path() / "home";
    places.xdg_config_dirs = {root.path() / "etc/xdg"};
    places.xscreensaver_defaults = root.path() / "etc/XScreenSaver";
    places.xscreensaver_link = root.path() / "libexec/xscreensaver/velune";
    places.swayidle_system_config = root.path() / "etc/swayidle/config";
    places.path = (root.path() / "bin").string() + ":" + (root.path() / "none").string();
    places.display = ":7";
    places.program = "/build/velune";
    fs::create_directories(places.proc);
  }

  // A process of the test's user, as /proc shows one.
  void process(int pid, const std::vector<std::string>& arguments,
               const std::vector<std::string>& environment) const {
    const fs::path folder = "proc/" + std::to_string(pid);
    root.write(folder / "cmdline", nul_separated(arguments));
    root.write(folder / "environ", nul_separated(environment));
  }

  void program(const std::string& name) const {
    const fs::path file = root.write("bin/" + name, "#!/bin/sh\n");
    fs::permissions(file, fs::perms(0755));
  }

  TempDir root{"velune-hosts"};
  HostPlaces places;
};

TEST_F(GatherHostFacts, TheHostsOfThisDisplayAndTheirFiles) {
  process(101, {"xscreensaver", "--no-splash"}, {"DISPLAY=:7.0", "HOME=/elsewhere"});
  process(102, {"/usr/bin/xscreensaver"}, {"DISPLAY=:8"});  // another X server's
  process(103, {"bash", "-c", "xscreensaver"}, {"DISPLAY=:7"});
  process(104, {"swayidle", "-w", "timeout", "60", "velune /s"}, {"WAYLAND_DISPLAY=wayland-3"});
  root.write("proc/105/cmdline", "");  // a kernel thread: no command line
  root.write("proc/self/cmdline", nul_separated({"xscreensaver"}));  // no process number
  root.write("home/.xscreensaver", "mode: one\n");
  root.write("etc/XScreenSaver", "*mode: random\n");
  root.write("etc/xdg/xfce4/xfconf/xfce-perchannel-xml/xfce4-screensaver.xml", "<channel/>");
  program("xscreensaver");
  program("swayidle");
  root.write("bin/xautolock", "not executable");

  const HostFacts facts = gather_host_facts(places);
  // An X session without a Wayland display: no swayidle serves it.
  ASSERT_EQ(facts.programs.size(), 1u);
  EXPECT_EQ(facts.programs[0].arguments.front(), "xscreensaver");
  EXPECT_EQ(facts.programs[0].environment,
            (std::vector<std::string>{"DISPLAY=:7.0", "HOME=/elsewhere"}));
  EXPECT_EQ(facts.xscreensaver_file, "mode: one\n");
  EXPECT_EQ(facts.xscreensaver_defaults, "*mode: random\n");
  EXPECT_EQ(facts.xfce_channel, "<channel/>");
  EXPECT_EQ(facts.installed, (std::set<std::string>{"xscreensaver", "swayidle"}));
  EXPECT_FALSE(facts.wayland_session);
  // Neither velune on the PATH nor xscreensaver's link: this program's own file.
  EXPECT_EQ(facts.velune_command, "/build/velune");
  EXPECT_EQ(facts.xscreensaver_velune, "/build/velune");

  // Asked where no display is named (over ssh): every host of the user's.
  places.display.reset();
  EXPECT_EQ(gather_host_facts(places).programs.size(), 3u);
}

TEST_F(GatherHostFacts, SwayidleOfThisWaylandDisplayWithTheFileItRead) {
  places.display.reset();
  places.wayland_display = "wayland-3";
  process(201, {"swayidle", "-w"}, {"WAYLAND_DISPLAY=wayland-3", "HOME=" + places.home.string()});
  process(202, {"swayidle"}, {"WAYLAND_DISPLAY=wayland-9"});
  process(203, {"swayidle", "-C", "/etc/idle.conf"}, {"WAYLAND_DISPLAY=wayland-3"});
  root.write("home/.swayidle/config", "timeout 30 'velune /s'\n");
  root.write("etc/swayidle/config", "timeout 99 'swaylock'\n");
  program("velune");
  root.write("libexec/xscreensaver/velune", "");
  fs::permissions(places.xscreensaver_link, fs::perms(0755));

  const HostFacts facts = gather_host_facts(places);
  ASSERT_EQ(facts.programs.size(), 2u);
  // No XDG_CONFIG_HOME of its own: ~/.config/swayidle/config, then
  // ~/.swayidle/config, which is there.
  EXPECT_EQ(facts.programs[0].config_path, "~/.swayidle/config");
  EXPECT_EQ(facts.programs[0].config_text, "timeout 30 'velune /s'\n");
  // Its -C file is missing; the others are not looked at then.
  EXPECT_EQ(facts.programs[1].config_path, std::nullopt);
  EXPECT_TRUE(facts.wayland_session);
  EXPECT_EQ(facts.velune_command, "velune");
  EXPECT_EQ(facts.xscreensaver_velune, places.xscreensaver_link.string());
  EXPECT_EQ(check_hosts(facts).finding,
            (HostFinding{Host::swayidle, HostState::starts_velune, 30}));
}

TEST(DisplayWithoutScreen, TheScreenIsLeftOut) {
  EXPECT_EQ(display_without_screen(":1.0"), ":1");
  EXPECT_EQ(display_without_screen(":1"), ":1");
  EXPECT_EQ(display_without_screen("host.example:10.2"), "host.example:10");
}

struct Unref {
  void operator()(gpointer object) const { g_object_unref(object); }
};

TEST(MateSettings, ReadThroughGSettingsAsItsScreenSaverReadsThem) {
  GSettingsSchemaSource* schemas =
      g_settings_schema_source_new_from_directory(VELUNE_HOSTS_SCHEMAS, nullptr, TRUE, nullptr);
  ASSERT_NE(schemas, nullptr);
  TempDir folder;
  // The key file backend writes beside the file; a copy keeps the fixture.
  const fs::path keyfile = folder.write(
      "settings",
      testing_support::read_text_file(fs::path(VELUNE_HOSTS_FIXTURES) / "mate-settings.keyfile"));
  const std::unique_ptr<GSettingsBackend, Unref> backend(
      g_keyfile_settings_backend_new(keyfile.c_str(), "/", nullptr));
  const auto settings = read_mate_settings(schemas, backend.get());
  ASSERT_TRUE(settings);
  EXPECT_FALSE(settings->idle_activation);
  EXPECT_EQ(settings->mode, "single");
  EXPECT_EQ(settings->themes,
            (std::vector<std::string>{"screensavers-velune", "screensavers-popsquares"}));
  EXPECT_EQ(settings->idle_delay_minutes, 7);

  g_settings_schema_source_unref(schemas);
}

}  // namespace
}  // namespace velune::hosts
