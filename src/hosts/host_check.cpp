/*
 * Judges from a HostFacts snapshot which running screen-saver host will show Velune and how soon,
 * and writes out the one step that helps where none will. check_hosts looks up each running
 * program's base name in program_checks, and the check found there returns a Checked: a finding,
 * plus a step when Velune would not start. The results are ordered by session type, and the
 * soonest start wins. Where no known host runs, first_setup picks one from the installed programs
 * and the desktop's name.
 */
#include "hosts/host_check.h"

#include <glib.h>

#include <algorithm>
#include <functional>
#include <map>

#include "hosts/swayidle_timeouts.h"
#include "hosts/velune_command.h"
#include "hosts/xfce_settings.h"
#include "hosts/xscreensaver_settings.h"

namespace velune::hosts {
namespace {

// The theme mate- and xfce4-screensaver list Velune under (its desktop file
// in applications/screensavers/).
constexpr std::string_view kVeluneTheme = "screensavers-velune";
constexpr std::string_view kXscreensaverFile = "~/.xscreensaver";
// Once run, this command has to pass check_xss_lock, or the same step would be offered again. The
// words after "--" are env, XSECURELOCK_SAVER=saver_velune and xsecurelock: the check steps over
// the first two, finds xsecurelock and reads the saver from the assignment.
constexpr std::string_view kXsecurelockCommand =
    "xss-lock -n /usr/libexec/xsecurelock/dimmer -l -- env XSECURELOCK_SAVER=saver_velune "
    "xsecurelock &";

// What each host's check gives: the finding and, where Velune does not
// start, the step that makes it.
struct Checked {
  HostFinding finding;
  // Empty exactly when starts(finding.state) holds. check_hosts copies it as it is, so
  // HostReport's promise about its step rests on each check keeping to this.
  std::optional<SetupStep> setup;
};

// A random pick counts as starting Velune, so such a host gets no step and competes on time alone
// in check_hosts.
bool starts(HostState state) {
  return state == HostState::starts_velune || state == HostState::starts_velune_at_random;
}

Checked found(Host host, HostState state, int seconds = 0, int choices = 0) {
  return Checked{HostFinding{host, state, seconds, choices}, std::nullopt};
}

// A command for a host's configuration that shows Velune: "velune /s"
// quoted for the shell.
std::string quoted_saver(const HostFacts& facts, std::string_view switch_text) {
  // g_shell_quote returns newly allocated memory, so the text is copied into a std::string before
  // g_free. The quoting keeps command and switch together as the single argument that swayidle and
  // xautolock expect.
  gchar* quoted = g_shell_quote((facts.velune_command + " " + std::string(switch_text)).c_str());
  std::string out = quoted;
  g_free(quoted);
  return out;
}

// Gives: timeout 300 'velune /s' resume 'pkill -x velune'. The same words work as a line of
// swayidle's configuration and as arguments on its command line, so both kinds of step use them.
// The resume part ends Velune when the user is active again.
std::string swayidle_timeout_words(const HostFacts& facts) {
  return "timeout " + std::to_string(kSetupIdleSeconds) + " " + quoted_saver(facts, "/s") +
         " resume 'pkill -x velune'";
}

// The quoted text begins with a single quote, so inserting at position 1 puts exec inside the
// quotes: 'velune --root' becomes 'exec velune --root'. With exec, Velune replaces the shell that
// launches it instead of running as its child.
std::string xautolock_command(const HostFacts& facts, int minutes) {
  return "xautolock -time " + std::to_string(minutes) + " -locker " +
         quoted_saver(facts, "--root").insert(1, "exec ") + " &";
}

// Velune as the mode of a host that picks themes: alone, among others at
// random, or not at all.
HostState theme_state(bool single, const std::vector<std::string>& themes, int& choices) {
  const auto velune = std::count(themes.begin(), themes.end(), kVeluneTheme);
  // Single mode looks at the first theme alone, and the empty test has to precede front(). choices
  // is left untouched, as nothing is drawn at random.
  if (single)
    return !themes.empty() && themes.front() == kVeluneTheme ? HostState::starts_velune
                                                             : HostState::shows_another;
  if (velune == 0) return HostState::shows_another;
  // A random pick from a list of one is certain. With three themes, Velune among them, choices
  // becomes 3 and the state is the random one.
  if (themes.size() == 1) return HostState::starts_velune;
  choices = static_cast<int>(themes.size());
  return HostState::starts_velune_at_random;
}

Checked check_xscreensaver(const HostFacts& facts) {
  const XscreensaverSettings settings =
      read_xscreensaver_settings(facts.xscreensaver_file, facts.xscreensaver_defaults);
  const auto& programs = settings.programs;
  // Finds the first entry that runs Velune, enabled or not. Its position becomes the selected:
  // number below; end() means there is nothing to select yet.
  const auto velune = std::find_if(programs.begin(), programs.end(), [](const auto& program) {
    return starts_velune(program.command);
  });
  HostState state = HostState::shows_another;
  int choices = 0;
  switch (settings.mode) {
    case XscreensaverMode::off:
      state = HostState::never_when_idle;
      break;
    case XscreensaverMode::blank:
      state = HostState::blank_only;
      break;
    case XscreensaverMode::one:
      // A negative index has no program behind it and must be ruled out before the cast to an
      // unsigned type. The state then stays shows_another.
      if (settings.selected >= 0 &&
          starts_velune(programs[static_cast<std::size_t>(settings.selected)].command)) {
        state = HostState::starts_velune;
      }
      break;
    case XscreensaverMode::random:
    case XscreensaverMode::random_same: {
      // Only enabled programs count as choices: Velune and four others enabled in a list of fifty
      // give 5. If Velune is listed but disabled, the state stays shows_another.
      const auto enabled = std::count_if(programs.begin(), programs.end(),
                                         [](const auto& program) { return program.enabled; });
      const bool velune_enabled = std::any_of(
          programs.begin(), programs.end(),
          [](const auto& program) { return program.enabled && starts_velune(program.command); });
      if (velune_enabled && enabled == 1) {
        state = HostState::starts_velune;
      } else if (velune_enabled) {
        choices = static_cast<int>(enabled);
        state = HostState::starts_velune_at_random;
      }
      break;
    }
  }
  // A missing entry outranks the off and blank modes: changing the mode cannot help while the list
  // has no Velune to choose, so the step must add it first.
  if (velune == programs.end() && !starts(state)) state = HostState::velune_not_listed;
  Checked checked = found(Host::xscreensaver, state, settings.timeout_seconds, choices);
  if (starts(state)) return checked;
  if (velune == programs.end()) {
    checked.setup = SetupStep{Host::xscreensaver,
                              facts.xscreensaver_file ? SetupHow::xscreensaver_add_program
                                                      : SetupHow::xscreensaver_make_file,
                              std::string(kXscreensaverFile),
                              "\"Velune\"  " + facts.xscreensaver_velune + " --root \\n\\"};
  } else {
    // selected: counts from zero, so the distance from begin() is the number itself: Velune as
    // third entry gives 2. The mode line goes with it because the number matters only in mode one.
    checked.setup =
        SetupStep{Host::xscreensaver, SetupHow::xscreensaver_choose, std::string(kXscreensaverFile),
                  "mode:\t\tone\nselected:\t" + std::to_string(velune - programs.begin())};
  }
  return checked;
}

Checked check_mate(const HostFacts& facts) {
  // Without installed settings the struct's defaults apply, which come out as blank_only with 5 *
  // 60 = 300 seconds.
  const MateSettings settings = facts.mate.value_or(MateSettings{});
  int choices = 0;
  HostState state = HostState::blank_only;
  if (!settings.idle_activation) {
    state = HostState::never_when_idle;
  } else if (settings.mode == "single" || settings.mode == "random") {
    state = theme_state(settings.mode == "single", settings.themes, choices);
  }
  Checked checked = found(Host::mate_screensaver, state, settings.idle_delay_minutes * 60, choices);
  if (starts(state)) return checked;
  std::string commands;
  if (!settings.idle_activation) {
    commands += "gsettings set org.mate.screensaver idle-activation-enabled true\n";
  }
  // The double quotes make the shell pass ['screensavers-velune'] on with its inner quotes, the
  // form in which gsettings reads an array of strings.
  commands +=
      "gsettings set org.mate.screensaver mode single\n"
      "gsettings set org.mate.screensaver themes \"['" +
      std::string(kVeluneTheme) + "']\"";
  checked.setup = SetupStep{Host::mate_screensaver, SetupHow::run_commands, {}, commands};
  return checked;
}

Checked check_xfce(const HostFacts& facts) {
  const XfceSettings settings =
      facts.xfce_channel ? read_xfce_settings(*facts.xfce_channel) : XfceSettings{};
  int choices = 0;
  HostState state = HostState::blank_only;
  // Either switch being off means nothing starts, whatever the mode. Mode 2 is then read as a
  // single theme and mode 1 as a random draw; other values keep blank_only.
  if (!settings.saver_enabled || !settings.idle_activation) {
    state = HostState::never_when_idle;
  } else if (settings.mode == 1 || settings.mode == 2) {
    state = theme_state(settings.mode == 2, settings.themes, choices);
  }
  Checked checked =
      found(Host::xfce4_screensaver, state, settings.idle_delay_minutes * 60, choices);
  if (starts(state)) return checked;
  const std::string set = "xfconf-query -c xfce4-screensaver -p ";
  std::string commands;
  // Only switches that are off get a command. With -n, xfconf-query creates a property the channel
  // does not hold yet, and that needs the type given by -t.
  if (!settings.saver_enabled) commands += set + "/saver/enabled -n -t bool -s true\n";
  if (!settings.idle_activation) {
    commands += set + "/saver/idle-activation/enabled -n -t bool -s true\n";
  }
  // Mode 2 matches the single-theme case above. The option -a stores the list as an array even
  // though it has one value.
  commands += set + "/saver/mode -n -t int -s 2\n" + set +
              "/saver/themes/list -n -a -t string -s " + std::string(kVeluneTheme);
  checked.setup = SetupStep{Host::xfce4_screensaver, SetupHow::run_commands, {}, commands};
  return checked;
}

// The locker xss-lock runs: the words after "--", else after its options.
std::vector<std::string> xss_lock_locker(const std::vector<std::string>& arguments) {
  const auto dashes = std::find(arguments.begin(), arguments.end(), "--");
  if (dashes != arguments.end()) return {dashes + 1, arguments.end()};
  // Starts after the program's own name. For "xss-lock -n dimmer -l i3lock", -n skips two words
  // and -l one, which leaves i3lock.
  std::size_t index = 1;
  while (index < arguments.size() && arguments[index].starts_with('-')) {
    const std::string& option = arguments[index++];
    // The options that take a value in the next word.
    if (option == "-n" || option == "-s" || option == "--notifier" || option == "--session")
      ++index;
  }
  // An option that lacks its value can push index past the end, so this compares with >= before
  // the iterator is formed.
  if (index >= arguments.size()) return {};
  return {arguments.begin() + static_cast<std::ptrdiff_t>(index), arguments.end()};
}

Checked check_xss_lock(const HostFacts& facts, const RunningProgram& program) {
  std::vector<std::string> locker = xss_lock_locker(program.arguments);
  // "env NAME=value ... program": the assignments reach the locker.
  std::vector<std::string> assignments = program.environment;
  // first ends at the program that is really run: for "env XSECURELOCK_SAVER=saver_velune
  // xsecurelock" it moves to 1 past env and to 2 past the assignment.
  std::size_t first = 0;
  if (!locker.empty() && base_name(locker[0]) == "env") first = 1;
  while (first < locker.size() && locker[first].find('=') != std::string::npos) {
    assignments.push_back(locker[first++]);
  }
  bool velune = starts_velune(locker);
  // The bound covers an empty locker and one made of assignments alone. The saver may be given as
  // a bare name or a path, since only its base name is compared.
  if (first < locker.size() && base_name(locker[first]) == "xsecurelock") {
    const auto saver = variable_in(assignments, "XSECURELOCK_SAVER");
    velune = velune || (saver && base_name(*saver) == "saver_velune");
  }
  // The locker is judged before the X server's timer, so another locker is reported even when the
  // timer is off too.
  if (!velune) {
    Checked checked = found(Host::xss_lock, HostState::shows_another);
    checked.setup =
        SetupStep{Host::xss_lock, SetupHow::restart_host, {}, std::string(kXsecurelockCommand)};
    return checked;
  }
  // xss-lock starts its locker when the X server's screen saver starts.
  if (facts.x_screen_saver_seconds && *facts.x_screen_saver_seconds == 0) {
    Checked checked = found(Host::xss_lock, HostState::never_when_idle);
    checked.setup = SetupStep{Host::xss_lock,
                              SetupHow::run_commands,
                              {},
                              "xset s " + std::to_string(kSetupIdleSeconds) + " 5"};
    return checked;
  }
  // A known 0 has already returned above, so 0 seconds here stands for a time that could not be
  // read. finding_text relies on this to pick a sentence without a time.
  return found(Host::xss_lock, HostState::starts_velune, facts.x_screen_saver_seconds.value_or(0));
}

Checked check_xautolock(const HostFacts& facts, const RunningProgram& program) {
  // Its own defaults: ten minutes, and xlock.
  int minutes = 10;
  std::string locker = "xlock";
  const auto& arguments = program.arguments;
  // Stopping one word early keeps index + 1 valid, so an option in last place is ignored. A
  // repeated option overrides the earlier one.
  for (std::size_t index = 1; index + 1 < arguments.size(); ++index) {
    if (arguments[index] == "-time") {
      // atoi gives 0 for a word that is not a number; max then makes it one minute.
      minutes = std::max(1, std::atoi(arguments[index + 1].c_str()));
    } else if (arguments[index] == "-locker") {
      locker = arguments[index + 1];
    }
  }
  if (starts_velune(locker)) return found(Host::xautolock, HostState::starts_velune, minutes * 60);
  Checked checked = found(Host::xautolock, HostState::shows_another);
  // The new command keeps the minutes found above, so a host running with -time 3 is restarted
  // with 3, not with kSetupIdleSeconds.
  checked.setup =
      SetupStep{Host::xautolock, SetupHow::restart_host, {}, xautolock_command(facts, minutes)};
  return checked;
}

// Rebuilds a command line that can be pasted into a shell. Words without special characters stay
// as they are for readability, while an empty word must be quoted as '' or it would vanish:
// {swayidle, timeout, 600, "swaylock -f"} gives swayidle timeout 600 'swaylock -f'.
std::string shell_line(const std::vector<std::string>& words) {
  std::string out;
  for (const std::string& word : words) {
    gchar* quoted = g_shell_quote(word.c_str());
    const bool plain =
        word.find_first_of(" \t\n'\"\\$`&|;<>()*?[]#~!{}") == std::string::npos && !word.empty();
    if (!out.empty()) out += ' ';
    out += plain ? word : quoted;
    g_free(quoted);
  }
  return out;
}

Checked check_swayidle(const HostFacts& facts, const RunningProgram& program) {
  // Timeouts from the command line and from the configuration file are judged as one list, so
  // Velune may be started from either.
  SwayidleCommands commands = read_swayidle_arguments(program.arguments);
  if (program.config_text) {
    for (const SwayidleTimeout& timeout : read_swayidle_config(*program.config_text)) {
      commands.timeouts.push_back(timeout);
    }
  }
  std::optional<int> soonest;
  for (const SwayidleTimeout& timeout : commands.timeouts) {
    if (starts_velune(timeout.command))
      soonest = std::min(soonest.value_or(timeout.seconds), timeout.seconds);
  }
  if (soonest) return found(Host::swayidle, HostState::starts_velune, *soonest);
  Checked checked = found(Host::swayidle, HostState::shows_another);
  // With a configuration file the line is added there. Otherwise the running command is repeated
  // with the new timeout at its end, so the user's own timeouts survive the restart.
  if (program.config_path) {
    checked.setup = SetupStep{Host::swayidle, SetupHow::swayidle_add_line, *program.config_path,
                              swayidle_timeout_words(facts)};
  } else {
    checked.setup =
        SetupStep{Host::swayidle,
                  SetupHow::restart_host,
                  {},
                  shell_line(program.arguments) + " " + swayidle_timeout_words(facts) + " &"};
  }
  return checked;
}

// The hosts' programs, by the name they run under.
using ProgramCheck = std::function<Checked(const HostFacts&, const RunningProgram&)>;
// Built on first use and shared afterwards. The string_view keys point at literals, so they stay
// valid. The lambdas drop the RunningProgram because those three hosts are judged by their
// settings, not by their arguments.
const std::map<std::string_view, ProgramCheck>& program_checks() {
  static const std::map<std::string_view, ProgramCheck> checks{
      {"xscreensaver",
       [](const HostFacts& facts, const RunningProgram&) { return check_xscreensaver(facts); }},
      {"mate-screensaver",
       [](const HostFacts& facts, const RunningProgram&) { return check_mate(facts); }},
      {"xfce4-screensaver",
       [](const HostFacts& facts, const RunningProgram&) { return check_xfce(facts); }},
      {"xss-lock", check_xss_lock},
      {"xautolock", check_xautolock},
      {"swayidle", check_swayidle},
  };
  return checks;
}

// The host to set up where none runs: the one this desktop has installed.
SetupStep first_setup(const HostFacts& facts) {
  const auto has = [&](const char* name) { return facts.installed.contains(name); };
  const auto step = [](Host host, std::string copy) {
    return SetupStep{host, SetupHow::start_host, {}, std::move(copy)};
  };
  // In a Wayland session swayidle is the only host offered, even when X hosts are installed.
  if (facts.wayland_session) {
    if (has("swayidle"))
      return step(Host::swayidle, "swayidle " + swayidle_timeout_words(facts) + " &");
    return SetupStep{Host::swayidle, SetupHow::install_host, {}, "sudo apt install swayidle"};
  }
  const auto on_desktop = [&](std::string_view name) {
    return facts.desktop.find(name) != std::string::npos;
  };
  // A desktop's own host goes before the general ones, but only on that desktop. The name is
  // searched for as a substring because XDG_CURRENT_DESKTOP can hold several names.
  if (on_desktop("MATE") && has("mate-screensaver"))
    return step(Host::mate_screensaver, "mate-screensaver &");
  if (on_desktop("XFCE") && has("xfce4-screensaver"))
    return step(Host::xfce4_screensaver, "xfce4-screensaver &");
  if (has("xscreensaver")) return step(Host::xscreensaver, "xscreensaver --no-splash &");
  // Both programs are needed, since the command makes xsecurelock the locker. The xset line comes
  // first because xss-lock acts only when the X server's timer runs out.
  if (has("xss-lock") && has("xsecurelock")) {
    return step(Host::xss_lock, "xset s " + std::to_string(kSetupIdleSeconds) + " 5\n" +
                                    std::string(kXsecurelockCommand));
  }
  if (has("xautolock"))
    return step(Host::xautolock, xautolock_command(facts, kSetupIdleSeconds / 60));
  return SetupStep{Host::xscreensaver, SetupHow::install_host, {}, "sudo apt install xscreensaver"};
}

}  // namespace

std::string_view host_program(Host host) {
  switch (host) {
    case Host::xscreensaver:
      return "xscreensaver";
    case Host::mate_screensaver:
      return "mate-screensaver";
    case Host::xfce4_screensaver:
      return "xfce4-screensaver";
    case Host::xss_lock:
      return "xss-lock";
    case Host::xautolock:
      return "xautolock";
    case Host::swayidle:
      return "swayidle";
    case Host::none:
      break;
  }
  return "none";
}

HostReport check_hosts(const HostFacts& facts) {
  std::vector<Checked> checked;
  for (const RunningProgram& program : facts.programs) {
    // front() below needs at least one word.
    if (program.arguments.empty()) continue;
    const auto check = program_checks().find(base_name(program.arguments.front()));
    if (check != program_checks().end()) checked.push_back(check->second(facts, program));
  }
  // Wayland's idle tool first in a Wayland session, the X hosts in an X one.
  std::stable_sort(checked.begin(), checked.end(), [&](const Checked& a, const Checked& b) {
    // True only when a suits the session and b does not, which keeps this a strict ordering of two
    // groups. The stable sort preserves the order found within each group: xscreensaver then
    // swayidle under Wayland becomes swayidle, xscreensaver.
    return (a.finding.host == Host::swayidle) == facts.wayland_session &&
           (b.finding.host == Host::swayidle) != facts.wayland_session;
  });
  HostReport report;
  for (const Checked& item : checked) report.running.push_back(item.finding);
  if (checked.empty()) {
    report.finding = HostFinding{Host::none, HostState::none_running};
    report.setup = first_setup(facts);
    return report;
  }
  // The host that starts Velune soonest; else the first that runs.
  const Checked* chosen = &checked.front();
  for (const Checked& item : checked) {
    if (!starts(item.finding.state)) continue;
    // The first host that starts Velune replaces one that does not; after that only a strictly
    // shorter time wins, so a tie keeps the earlier host. With 600 and 300 seconds the second is
    // chosen. The pointer stays valid because checked no longer changes.
    if (!starts(chosen->finding.state) || item.finding.seconds < chosen->finding.seconds)
      chosen = &item;
  }
  report.finding = chosen->finding;
  report.setup = chosen->setup;
  return report;
}

}  // namespace velune::hosts
