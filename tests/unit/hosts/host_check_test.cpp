// Which host starts Velune and when, and the step where none does, from
// facts written as data: the programs that run (their command lines and
// environments) and the hosts' own settings files.
#include <gtest/gtest.h>

#include "hosts/host_check.h"
#include "hosts/host_report_text.h"
#include "support/case_name.h"
#include "support/temp_dir.h"

namespace velune::hosts {

// Readable failures: the records as the page text names them.
void PrintTo(const HostFinding& finding, std::ostream* out) {
  *out << host_program(finding.host) << " " << state_key(finding.state) << " " << finding.seconds
       << " s, " << finding.choices << " choices";
}
// Both printers sit outside the unnamed namespace because GoogleTest finds PrintTo by
// argument-dependent lookup in the record's own namespace, which doesn't look into an unnamed one.
// The brackets make an empty file or copy text show as [] in a failure.
void PrintTo(const SetupStep& step, std::ostream* out) {
  *out << host_program(step.host) << " " << setup_key(step.how) << " [" << step.file << "] ["
       << step.copy << "]";
}

namespace {

// The two trailing empty values are the configuration path and text, which only swayidle() fills
// in. A host started through here has no configuration file of its own as far as the facts say.
RunningProgram running(std::vector<std::string> arguments,
                       std::vector<std::string> environment = {}) {
  return RunningProgram{std::move(arguments), std::move(environment), {}, {}};
}

// Facts not set here keep their defaults, so a helper built on this one adds only what its host
// reads. The installed set is the same for all of them; the cases about what to start or install
// use nothing_running() instead.
HostFacts with_programs(std::vector<RunningProgram> programs) {
  HostFacts facts;
  facts.programs = std::move(programs);
  facts.installed = {"xscreensaver", "swayidle"};
  return facts;
}

// A file of nullopt means the user has none yet, which expects a different step (make the file)
// from a file that merely lacks Velune (add a line). The system-wide defaults are present either
// way.
HostFacts xscreensaver_with(std::optional<std::string> file) {
  HostFacts facts = with_programs({running({"xscreensaver", "--no-splash"})});
  facts.xscreensaver_file = std::move(file);
  facts.xscreensaver_defaults =
      "*mode: random\n*timeout: 0:10:00\n*programs: \\\n maze --root \\n\\\n"
      " attraction --root \\n\\\n";
  return facts;
}

// Ends in a continuation, so more programs can follow it. It opens with blanks, so a "-" put
// directly in front unticks the entry. As a plain pointer it must be wrapped in std::string before
// it can be added to a literal.
constexpr const char* kVeluneLine = "  \"Velune\"  /usr/libexec/xscreensaver/velune --root \\n\\\n";

// The values are, in order: activation when idle, mode, themes, and the delay in minutes, so a 7
// is expected as 420 seconds.
HostFacts mate_with(MateSettings settings) {
  HostFacts facts = with_programs({running({"mate-screensaver"})});
  facts.mate = std::move(settings);
  return facts;
}

// Started by its full path here and by its bare name in the case without a channel file; both must
// be recognised as the same host.
HostFacts xfce_with(std::string channel) {
  HostFacts facts = with_programs({running({"/usr/bin/xfce4-screensaver", "--no-daemon"})});
  facts.xfce_channel = std::move(channel);
  return facts;
}

// The text in more lands inside the saver property, beside mode, so a property named enabled there
// is what xfconf calls /saver/enabled. Theme names are pasted in without XML escaping, so they
// must not hold quotes, "<" or "&".
std::string xfce_channel(int mode, const std::vector<std::string>& themes,
                         const std::string& more = "") {
  std::string list;
  for (const auto& theme : themes) list += "<value type=\"string\" value=\"" + theme + "\"/>";
  return "<?xml version=\"1.0\"?><channel name=\"xfce4-screensaver\" version=\"1.0\">"
         "<property name=\"saver\" type=\"empty\"><property name=\"mode\" type=\"int\" value=\"" +
         std::to_string(mode) + "\"/>" + more +
         "<property name=\"themes\" type=\"empty\"><property name=\"list\" type=\"array\">" + list +
         "</property></property></property></channel>";
}

// x_seconds has three meanings: a positive number is the X server's idle time, 0 means its screen
// saver is off, and nullopt means the time could not be learned.
HostFacts xss_lock(std::vector<std::string> arguments, std::vector<std::string> environment,
                   std::optional<int> x_seconds) {
  HostFacts facts = with_programs({running(std::move(arguments), std::move(environment))});
  facts.x_screen_saver_seconds = x_seconds;
  return facts;
}

// Builds the program directly instead of through running(), which has no way to pass a
// configuration file. Leaving out config_path stands for a swayidle set up on its command line
// alone, and that decides which step is expected.
HostFacts swayidle(std::vector<std::string> arguments, std::optional<std::string> config_path = {},
                   std::optional<std::string> config_text = {}) {
  HostFacts facts = with_programs(
      {RunningProgram{std::move(arguments), {}, std::move(config_path), std::move(config_text)}});
  facts.wayland_session = true;
  return facts;
}

const std::string kGsettingsChoose =
    "gsettings set org.mate.screensaver mode single\n"
    "gsettings set org.mate.screensaver themes \"['screensavers-velune']\"";
// The 2 is the single-theme mode, the same number the cases pass to xfce_channel(). With -n
// xfconf-query creates a property that doesn't exist yet, and -a keeps the list an array although
// it gets one value.
const std::string kXfconfChoose =
    "xfconf-query -c xfce4-screensaver -p /saver/mode -n -t int -s 2\n"
    "xfconf-query -c xfce4-screensaver -p /saver/themes/list -n -a -t string -s "
    "screensavers-velune";
const std::string kXssLockCommand =
    "xss-lock -n /usr/libexec/xsecurelock/dimmer -l -- env XSECURELOCK_SAVER=saver_velune "
    "xsecurelock &";

// A setup of nullopt is itself an expectation: no step may be offered. A finding written with two
// values leaves its seconds at 0.
struct Case {
  std::string_view name;
  HostFacts facts;
  HostFinding finding;
  std::optional<SetupStep> setup;
};

// Each group below registers under its own prefix, such as Xscreensaver/CheckHosts, so these cases
// don't collide with the plain TEST(CheckHosts, ...) at the end, which uses a different fixture
// class.
class CheckHosts : public testing::TestWithParam<Case> {};

TEST_P(CheckHosts, FindsTheHostAndTheStep) {
  const HostReport report = check_hosts(GetParam().facts);
  EXPECT_EQ(report.finding, GetParam().finding);
  EXPECT_EQ(report.setup, GetParam().setup);
}

// "selected" counts from 0: with maze listed first, Velune is 1, and alone it is 0. A bare
// "timeout: 5" is minutes, hence 300 seconds. At random only ticked programs count: maze, Velune
// and the defaults' attraction make 3, while the unticked qix doesn't. In the "alone" case the
// user's unticked maze and attraction also keep the defaults' ticked ones from being added,
// leaving Velune the only choice. The last case shows that the command's arguments matter, not
// just the program's name.
INSTANTIATE_TEST_SUITE_P(
    Xscreensaver, CheckHosts,
    testing::Values(
        Case{"velune chosen in mode one",
             xscreensaver_with("mode: one\nselected: 1\ntimeout: 0:12:00\nprograms: \\\n"
                               " maze --root \\n\\\n" +
                               std::string(kVeluneLine)),
             {Host::xscreensaver, HostState::starts_velune, 720},
             std::nullopt},
        Case{"another chosen while velune is listed",
             xscreensaver_with("mode: one\nselected: 0\nprograms: \\\n maze --root \\n\\\n" +
                               std::string(kVeluneLine)),
             {Host::xscreensaver, HostState::shows_another, 600},
             SetupStep{Host::xscreensaver, SetupHow::xscreensaver_choose, "~/.xscreensaver",
                       "mode:\t\tone\nselected:\t1"}},
        Case{"velune not in the list",
             xscreensaver_with("mode: one\nselected: 0\n"),
             {Host::xscreensaver, HostState::velune_not_listed, 600},
             SetupStep{Host::xscreensaver, SetupHow::xscreensaver_add_program, "~/.xscreensaver",
                       "\"Velune\"  /usr/libexec/xscreensaver/velune --root \\n\\"}},
        Case{"no file of the user's yet",
             xscreensaver_with(std::nullopt),
             {Host::xscreensaver, HostState::velune_not_listed, 600},
             SetupStep{Host::xscreensaver, SetupHow::xscreensaver_make_file, "~/.xscreensaver",
                       "\"Velune\"  /usr/libexec/xscreensaver/velune --root \\n\\"}},
        // The defaults' attraction, which the user's list lacks, is one more.
        Case{"velune among the programs at random",
             xscreensaver_with("mode: random\ntimeout: 5\nprograms: \\\n maze --root \\n\\\n" +
                               std::string(kVeluneLine) + "- qix --root \\n\\\n"),
             {Host::xscreensaver, HostState::starts_velune_at_random, 300, 3},
             std::nullopt},
        Case{"velune alone at random",
             xscreensaver_with("mode: random\nprograms: \\\n- maze --root \\n\\\n" +
                               std::string(kVeluneLine) + "- attraction --root \\n\\\n"),
             {Host::xscreensaver, HostState::starts_velune, 600},
             std::nullopt},
        Case{"velune listed but unticked at random",
             xscreensaver_with("mode: random\nprograms: \\\n maze --root \\n\\\n-" +
                               std::string(kVeluneLine)),
             {Host::xscreensaver, HostState::shows_another, 600},
             SetupStep{Host::xscreensaver, SetupHow::xscreensaver_choose, "~/.xscreensaver",
                       "mode:\t\tone\nselected:\t1"}},
        Case{"blank only",
             xscreensaver_with("mode: blank\nprograms: \\\n" + std::string(kVeluneLine)),
             {Host::xscreensaver, HostState::blank_only, 600},
             SetupStep{Host::xscreensaver, SetupHow::xscreensaver_choose, "~/.xscreensaver",
                       "mode:\t\tone\nselected:\t0"}},
        Case{"disabled",
             xscreensaver_with("mode: off\nprograms: \\\n" + std::string(kVeluneLine)),
             {Host::xscreensaver, HostState::never_when_idle, 600},
             SetupStep{Host::xscreensaver, SetupHow::xscreensaver_choose, "~/.xscreensaver",
                       "mode:\t\tone\nselected:\t0"}},
        Case{"a program that runs velune's configuration is no saver",
             xscreensaver_with("mode: one\nselected: 0\nprograms: \\\n \"V\" velune /c \\n\\\n"),
             {Host::xscreensaver, HostState::velune_not_listed, 600},
             SetupStep{Host::xscreensaver, SetupHow::xscreensaver_add_program, "~/.xscreensaver",
                       "\"Velune\"  /usr/libexec/xscreensaver/velune --root \\n\\"}}),
    testing_support::NameOfCase());

// In single mode the first theme decides, so Velune in second place still means another is shown;
// at random both themes count, giving 2 choices. Default settings of either host mean blank only
// after 300 seconds. Where activation is off, the step turns it on first and then repeats the
// choosing commands, even though Velune is already the theme. An xfce delay of 3 minutes is
// expected as 180 seconds.
INSTANTIATE_TEST_SUITE_P(
    ThemeHosts, CheckHosts,
    testing::Values(
        Case{"mate with velune as its one theme",
             mate_with({true, "single", {"screensavers-velune"}, 7}),
             {Host::mate_screensaver, HostState::starts_velune, 420},
             std::nullopt},
        Case{"mate with another theme",
             mate_with({true, "single", {"screensavers-popsquares", "screensavers-velune"}, 5}),
             {Host::mate_screensaver, HostState::shows_another, 300},
             SetupStep{Host::mate_screensaver, SetupHow::run_commands, "", kGsettingsChoose}},
        Case{"mate at random among two",
             mate_with({true, "random", {"screensavers-popsquares", "screensavers-velune"}, 5}),
             {Host::mate_screensaver, HostState::starts_velune_at_random, 300, 2},
             std::nullopt},
        Case{"mate blank only, its default",
             mate_with({}),
             {Host::mate_screensaver, HostState::blank_only, 300},
             SetupStep{Host::mate_screensaver, SetupHow::run_commands, "", kGsettingsChoose}},
        Case{"mate never activated when idle",
             mate_with({false, "single", {"screensavers-velune"}, 5}),
             {Host::mate_screensaver, HostState::never_when_idle, 300},
             SetupStep{Host::mate_screensaver, SetupHow::run_commands, "",
                       "gsettings set org.mate.screensaver idle-activation-enabled true\n" +
                           kGsettingsChoose}},
        Case{"xfce with velune as its one theme",
             xfce_with(xfce_channel(2, {"screensavers-velune"},
                                    "<property name=\"idle-activation\" type=\"empty\">"
                                    "<property name=\"delay\" type=\"int\" value=\"3\"/>"
                                    "</property>")),
             {Host::xfce4_screensaver, HostState::starts_velune, 180},
             std::nullopt},
        Case{"xfce at random",
             xfce_with(xfce_channel(1, {"screensavers-velune", "screensavers-xfce-floaters"})),
             {Host::xfce4_screensaver, HostState::starts_velune_at_random, 300, 2},
             std::nullopt},
        Case{"xfce with its saver turned off",
             xfce_with(xfce_channel(2, {"screensavers-velune"},
                                    "<property name=\"enabled\" type=\"bool\" value=\"false\"/>")),
             {Host::xfce4_screensaver, HostState::never_when_idle, 300},
             SetupStep{Host::xfce4_screensaver, SetupHow::run_commands, "",
                       "xfconf-query -c xfce4-screensaver -p /saver/enabled -n -t bool -s true\n" +
                           kXfconfChoose}},
        Case{"xfce without a channel file: blank only",
             with_programs({running({"xfce4-screensaver"})}),
             {Host::xfce4_screensaver, HostState::blank_only, 300},
             SetupStep{Host::xfce4_screensaver, SetupHow::run_commands, "", kXfconfChoose}}),
    testing_support::NameOfCase());

// The saver may be named in xss-lock's environment or by an env assignment on the locker's command
// line, bare or by path, and "--" may be missing. It counts only if the locker is xsecurelock, so
// i3lock with the variable set is still another. An unknown X time still starts Velune, with 0
// seconds, whereas a time of 0 is never. For xautolock, 7 minutes is 420 seconds, and the step
// quotes the locker again because it was one argument with blanks in it.
INSTANTIATE_TEST_SUITE_P(
    Lockers, CheckHosts,
    testing::Values(
        Case{"xss-lock with velune as xsecurelock's saver",
             xss_lock({"xss-lock", "-n", "/usr/libexec/xsecurelock/dimmer", "-l", "--", "env",
                       "XSECURELOCK_SAVER=saver_velune", "xsecurelock"},
                      {}, 300),
             {Host::xss_lock, HostState::starts_velune, 300},
             std::nullopt},
        Case{"the saver in xss-lock's own environment, by its path",
             xss_lock({"xss-lock", "--", "/usr/bin/xsecurelock"},
                      {"XSECURELOCK_SAVER=/usr/libexec/xsecurelock/saver_velune"}, 600),
             {Host::xss_lock, HostState::starts_velune, 600},
             std::nullopt},
        Case{
            "an X server that does not say its time",
            xss_lock({"xss-lock", "xsecurelock"}, {"XSECURELOCK_SAVER=saver_velune"}, std::nullopt),
            {Host::xss_lock, HostState::starts_velune, 0},
            std::nullopt},
        Case{"the X screen saver off",
             xss_lock({"xss-lock", "--", "xsecurelock"}, {"XSECURELOCK_SAVER=saver_velune"}, 0),
             {Host::xss_lock, HostState::never_when_idle},
             SetupStep{Host::xss_lock, SetupHow::run_commands, "", "xset s 300 5"}},
        Case{"xsecurelock with its own blank saver",
             xss_lock({"xss-lock", "--", "xsecurelock"}, {}, 300),
             {Host::xss_lock, HostState::shows_another},
             SetupStep{Host::xss_lock, SetupHow::restart_host, "", kXssLockCommand}},
        Case{"another locker",
             xss_lock({"xss-lock", "-n", "notify", "--", "i3lock", "-n"},
                      {"XSECURELOCK_SAVER=saver_velune"}, 300),
             {Host::xss_lock, HostState::shows_another},
             SetupStep{Host::xss_lock, SetupHow::restart_host, "", kXssLockCommand}},
        Case{"xautolock running velune",
             with_programs({running({"xautolock", "-time", "7", "-locker", "exec velune --root"})}),
             {Host::xautolock, HostState::starts_velune, 420},
             std::nullopt},
        Case{"xautolock running another locker keeps its time in the step",
             with_programs({running({"xautolock", "-time", "7", "-locker", "slock"})}),
             {Host::xautolock, HostState::shows_another},
             SetupStep{Host::xautolock, SetupHow::restart_host, "",
                       "xautolock -time 7 -locker 'exec velune --root' &"}}),
    testing_support::NameOfCase());

// Each command is one argument, as the shell would pass it. The first case has timeouts of 600 for
// swaylock and 300 for Velune, and only Velune's counts. In the file, the quotes, the full path
// and what follows "&" must not hide Velune. Without a file the step is a restart: it repeats the
// running command line, quoting arguments with blanks, and appends the new timeout, so the user's
// swaylock is kept.
INSTANTIATE_TEST_SUITE_P(
    Swayidle, CheckHosts,
    testing::Values(
        Case{"a timeout on its command line runs velune",
             swayidle({"swayidle", "-w", "timeout", "600", "swaylock -f", "timeout", "300",
                       "velune /s", "resume", "pkill -x velune"}),
             {Host::swayidle, HostState::starts_velune, 300},
             std::nullopt},
        Case{"a timeout in its configuration file runs velune",
             swayidle({"swayidle"}, "~/.config/swayidle/config",
                      "# idle\ntimeout 120 '/usr/bin/velune /s & echo $! > /tmp/pid'\n"
                      "before-sleep 'swaylock -f'\n"),
             {Host::swayidle, HostState::starts_velune, 120},
             std::nullopt},
        Case{"no timeout runs velune, with a configuration file",
             swayidle({"swayidle"}, "~/.config/swayidle/config", "timeout 300 'swaylock -f'\n"),
             {Host::swayidle, HostState::shows_another},
             SetupStep{Host::swayidle, SetupHow::swayidle_add_line, "~/.config/swayidle/config",
                       "timeout 300 'velune /s' resume 'pkill -x velune'"}},
        Case{"no timeout runs velune, on its command line alone",
             swayidle({"swayidle", "-w", "timeout", "600", "swaylock -f"}),
             {Host::swayidle, HostState::shows_another},
             SetupStep{Host::swayidle, SetupHow::restart_host, "",
                       "swayidle -w timeout 600 'swaylock -f' timeout 300 'velune /s' resume "
                       "'pkill -x velune' &"}}),
    testing_support::NameOfCase());

HostFacts nothing_running(bool wayland, std::set<std::string> installed, std::string desktop = "") {
  HostFacts facts;
  facts.wayland_session = wayland;
  facts.installed = std::move(installed);
  facts.desktop = std::move(desktop);
  // A path unlike the plain "velune" in the steps for running hosts, to show that the timeout's
  // command is taken from the facts. pkill -x still gets the bare process name, since it matches
  // names and not paths.
  facts.velune_command = "/opt/velune/bin/velune";
  return facts;
}

// The finding is the same for the whole group, so which host is proposed shows only in the step.
const HostFinding kNone{Host::none, HostState::none_running};

// The session type comes first: under Wayland swayidle is proposed even where xscreensaver is
// installed, and is to be installed if absent. On X11 mate-screensaver wins over xscreensaver only
// when the desktop is MATE; under XFCE the same two programs give xscreensaver. The xss-lock step
// sets the X server's time before starting the locker.
INSTANTIATE_TEST_SUITE_P(
    NoHost, CheckHosts,
    testing::Values(
        Case{"wayland with swayidle installed", nothing_running(true, {"swayidle", "xscreensaver"}),
             kNone,
             SetupStep{Host::swayidle, SetupHow::start_host, "",
                       "swayidle timeout 300 '/opt/velune/bin/velune /s' resume 'pkill -x velune' "
                       "&"}},
        Case{"the mate desktop with its screen saver installed",
             nothing_running(false, {"mate-screensaver", "xscreensaver"}, "MATE"), kNone,
             SetupStep{Host::mate_screensaver, SetupHow::start_host, "", "mate-screensaver &"}},
        Case{"x11 with xscreensaver installed",
             nothing_running(false, {"xscreensaver", "mate-screensaver"}, "XFCE"), kNone,
             SetupStep{Host::xscreensaver, SetupHow::start_host, "", "xscreensaver --no-splash &"}},
        Case{"x11 with only xsecurelock and xss-lock",
             nothing_running(false, {"xsecurelock", "xss-lock"}), kNone,
             SetupStep{Host::xss_lock, SetupHow::start_host, "",
                       "xset s 300 5\n" + kXssLockCommand}},
        Case{"x11 with nothing installed", nothing_running(false, {}), kNone,
             SetupStep{Host::xscreensaver, SetupHow::install_host, "",
                       "sudo apt install xscreensaver"}},
        Case{"wayland with nothing installed", nothing_running(true, {"xscreensaver"}), kNone,
             SetupStep{Host::swayidle, SetupHow::install_host, "", "sudo apt install swayidle"}}),
    testing_support::NameOfCase());

TEST(CheckHosts, OfSeveralRunningHostsTheOneThatStartsVeluneSoonestSpeaks) {
  HostFacts facts =
      xscreensaver_with("mode: one\nselected: 0\nprograms: \\\n" + std::string(kVeluneLine));
  facts.programs.push_back(running({"mate-screensaver"}));
  // Three minutes is 180 seconds, sooner than xscreensaver's 600. The single-hyphen -root must
  // count as running the saver too.
  facts.programs.push_back(running({"xautolock", "-time", "3", "-locker", "velune -root"}));
  const HostReport report = check_hosts(facts);
  EXPECT_EQ(report.finding, (HostFinding{Host::xautolock, HostState::starts_velune, 180}));
  EXPECT_EQ(report.setup, std::nullopt);
  // All three hosts are reported, also the one that only blanks. Its 300 seconds are sooner than
  // xscreensaver's 600, but time is compared only among hosts that start Velune.
  EXPECT_EQ(report.running,
            (std::vector<HostFinding>{{Host::xscreensaver, HostState::starts_velune, 600},
                                      {Host::mate_screensaver, HostState::blank_only, 300},
                                      {Host::xautolock, HostState::starts_velune, 180}}));

  // None starts it: the first that runs speaks, with its own step.
  facts.programs.erase(facts.programs.begin());
  // Together with the erase above, this removes both hosts that start Velune, leaving
  // mate-screensaver alone. It relies on the order in which the programs were added.
  facts.programs.pop_back();
  EXPECT_EQ(check_hosts(facts).finding.host, Host::mate_screensaver);
}

// Neither program starts Velune, so the order of preference alone decides.
TEST(CheckHosts, InAWaylandSessionSwayidleComesFirst) {
  HostFacts facts = swayidle({"swayidle", "timeout", "60", "swaylock"});
  // Put in front, so that swayidle can't win merely by being first in the list. With the session
  // flag cleared, the same list gives xscreensaver.
  facts.programs.insert(facts.programs.begin(), running({"xscreensaver"}));
  EXPECT_EQ(check_hosts(facts).finding.host, Host::swayidle);
  facts.wayland_session = false;
  EXPECT_EQ(check_hosts(facts).finding.host, Host::xscreensaver);
}

}  // namespace
}  // namespace velune::hosts
