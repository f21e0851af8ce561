/*
 * Holds the English and Chinese sentences for findings and setup steps and fills in their
 * placeholders. finding_line and setup_words pick a language's table with words_of, let
 * finding_text or step_text choose the template for the state and host, and pass it through filled
 * once per placeholder. A template may lack a placeholder, in which case that pass changes
 * nothing, so the callers need not know which ones a sentence uses.
 */
#include "hosts/host_words.h"

namespace velune::hosts {
namespace {

// One language's texts. "{host}", "{time}", "{n}" and "{file}" stand for
// what each sentence names.
struct Words {
  // Host names
  std::string_view mate;
  std::string_view xfce;
  // Times
  std::string_view minute;
  // This {n} is the number of minutes and is filled in by time_words; in the at_random texts {n}
  // is the number of choices.
  std::string_view minutes;
  std::string_view second;
  std::string_view seconds;
  // Findings
  std::string_view starts;
  std::string_view starts_through_xsecurelock;
  // Used when the finding's seconds are 0, so it must do without {time}.
  std::string_view starts_when_x_says;
  std::string_view at_random_savers;
  std::string_view at_random_themes;
  std::string_view another_saver;
  std::string_view another_theme;
  std::string_view another_locker;
  std::string_view another_xss_lock;
  std::string_view another_swayidle;
  std::string_view not_listed;
  std::string_view blank_only;
  std::string_view never;
  // For xss-lock only, where the X server's timer is off rather than a setting of the host.
  std::string_view never_x_off;
  std::string_view none;
  // Steps
  std::string_view add_program;
  std::string_view make_file;
  std::string_view choose;
  std::string_view start;
  // For the hosts that pick themes; the same kind of step for xss-lock uses x_screen_saver_on.
  std::string_view theme_commands;
  std::string_view x_screen_saver_on;
  std::string_view restart;
  std::string_view add_line;
  std::string_view install;
};

// The values are matched to the fields of Words by position alone. All fields have the same type,
// so a swapped or missing text would still compile and shift the sentences after it. Adjacent
// literals without a comma between them, as in make_file, form one text.
constexpr Words kEnglish{
    "MATE Screensaver",
    "Xfce Screensaver",
    "1 minute",
    "{n} minutes",
    "1 second",
    "{n} seconds",
    "{host} starts Velune after {time}",
    "xss-lock starts Velune through xsecurelock after {time}",
    "xss-lock starts Velune through xsecurelock when the X server's screen-saver time passes",
    "{host} starts Velune after {time}, as one of {n} screen savers it chooses from at random",
    "{host} starts Velune after {time}, as one of {n} themes it chooses from at random",
    "{host} is running but shows another screen saver",
    "{host} is running but shows another theme",
    "{host} is running but starts another locker",
    "xss-lock is running but starts another locker or screen saver",
    "swayidle is running but none of its timeouts starts Velune",
    "xscreensaver is running, but Velune is not in its list of screen savers",
    "{host} is running but only blanks the screen",
    "{host} is running but starts no screen saver when the computer is idle",
    "xss-lock is running, but the X server's screen saver is off, so it never starts Velune",
    "No screen-saver host is running",
    "Add this line to the programs: list in {file}, then choose Velune in xscreensaver-settings:",
    "Start xscreensaver-settings once to make {file}, then add this line to its programs: list "
    "and choose Velune:",
    "Set these lines in {file}, or choose Velune in xscreensaver-settings:",
    "Start {host}, and add it to the programs your session starts:",
    "Run these commands, or choose Velune in the screen-saver preferences:",
    "Turn the X server's screen saver on (xss-lock follows it):",
    "Stop the running {host}, then start it again like this:",
    "Add this line to {file}, then restart swayidle:",
    "Install a screen-saver host, then come back here:",
};

// Must keep the same order as kEnglish and the same placeholder names, though a placeholder may
// stand elsewhere in the sentence. A misspelt one would be shown to the user as it is.
constexpr Words kChinese{
    "MATE 屏幕保护程序",
    "Xfce 屏幕保护程序",
    "1 分钟",
    "{n} 分钟",
    "1 秒",
    "{n} 秒",
    "{host} 会在 {time}后启动 Velune",
    "xss-lock 会在 {time}后通过 xsecurelock 启动 Velune",
    "xss-lock 会在 X 服务器的屏保时间到达时通过 xsecurelock 启动 Velune",
    "{host} 会在 {time}后从 {n} 个屏保中随机选择一个，其中包括 Velune",
    "{host} 会在 {time}后从 {n} 个主题中随机选择一个，其中包括 Velune",
    "{host} 正在运行，但显示的是其他屏保",
    "{host} 正在运行，但显示的是其他主题",
    "{host} 正在运行，但启动的是其他锁屏程序",
    "xss-lock 正在运行，但启动的是其他锁屏程序或屏保",
    "swayidle 正在运行，但它的超时命令都不会启动 Velune",
    "xscreensaver 正在运行，但 Velune 不在它的屏保列表中",
    "{host} 正在运行，但只会使屏幕变黑",
    "{host} 正在运行，但电脑空闲时不会启动任何屏保",
    "xss-lock 正在运行，但 X 服务器的屏保已关闭，因此不会启动 Velune",
    "没有正在运行的屏保程序",
    "将下面这一行加入 {file} 的 programs: 列表，然后在 xscreensaver-settings 中选择 Velune：",
    "先运行一次 xscreensaver-settings 以生成 {file}，再将下面这一行加入其中的 programs: 列表并选择 "
    "Velune：",
    "在 {file} 中设置下面几行，或在 xscreensaver-settings 中选择 Velune：",
    "启动 {host}，并将它加入会话的自动启动程序：",
    "运行下面的命令，或在屏保首选项中选择 Velune：",
    "打开 X 服务器的屏保（xss-lock 以它为准）：",
    "先停止正在运行的 {host}，再按下面的方式重新启动它：",
    "将下面这一行加入 {file}，然后重新启动 swayidle：",
    "请先安装一个屏保程序，然后再回到这里：",
};

const Words& words_of(Language language) {
  return language == Language::chinese ? kChinese : kEnglish;
}

// The template with each "{key}" given its value.
std::string filled(std::string_view text, std::string_view key, std::string_view value) {
  std::string out(text);
  const std::string mark = "{" + std::string(key) + "}";
  // The search resumes after the inserted value, so a value that contains the mark itself is not
  // filled again and the loop ends.
  for (std::size_t at = out.find(mark); at != std::string::npos;
       at = out.find(mark, at + value.size())) {
    out.replace(at, mark.size(), value);
  }
  return out;
}

std::string time_words(int seconds, const Words& words) {
  // Whole minutes are given as minutes and other times as seconds: 300 gives "5 minutes", 60 "1
  // minute" and 90 "90 seconds". 0 also takes this branch and gives "0 minutes".
  if (seconds % 60 == 0) {
    const int minutes = seconds / 60;
    return minutes == 1 ? std::string(words.minute)
                        : filled(words.minutes, "n", std::to_string(minutes));
  }
  return seconds == 1 ? std::string(words.second)
                      : filled(words.seconds, "n", std::to_string(seconds));
}

// Hosts whose list holds themes rather than programs, so their sentences speak of themes.
bool picks_themes(Host host) {
  return host == Host::mate_screensaver || host == Host::xfce4_screensaver;
}

std::string_view finding_text(const HostFinding& finding, const Words& words) {
  switch (finding.state) {
    case HostState::starts_velune:
      if (finding.host != Host::xss_lock) return words.starts;
      // check_xss_lock reports 0 seconds when the X server's time is unknown, and a sentence with
      // a time would then be wrong.
      return finding.seconds > 0 ? words.starts_through_xsecurelock : words.starts_when_x_says;
    case HostState::starts_velune_at_random:
      return picks_themes(finding.host) ? words.at_random_themes : words.at_random_savers;
    case HostState::shows_another:
      if (picks_themes(finding.host)) return words.another_theme;
      if (finding.host == Host::xss_lock) return words.another_xss_lock;
      if (finding.host == Host::xautolock) return words.another_locker;
      if (finding.host == Host::swayidle) return words.another_swayidle;
      // Of the hosts that can be in this state, only xscreensaver is left here.
      return words.another_saver;
    case HostState::velune_not_listed:
      return words.not_listed;
    case HostState::blank_only:
      return words.blank_only;
    case HostState::never_when_idle:
      return finding.host == Host::xss_lock ? words.never_x_off : words.never;
    case HostState::none_running:
      break;
  }
  return words.none;
}

std::string_view step_text(const SetupStep& step, const Words& words) {
  switch (step.how) {
    case SetupHow::xscreensaver_add_program:
      return words.add_program;
    case SetupHow::xscreensaver_make_file:
      return words.make_file;
    case SetupHow::xscreensaver_choose:
      return words.choose;
    case SetupHow::start_host:
      return words.start;
    case SetupHow::run_commands:
      // The step for xss-lock is an xset command, while the others that run commands change a
      // screen saver's own settings and can point to its preferences.
      return step.host == Host::xss_lock ? words.x_screen_saver_on : words.theme_commands;
    case SetupHow::restart_host:
      return words.restart;
    case SetupHow::swayidle_add_line:
      return words.add_line;
    case SetupHow::install_host:
      break;
  }
  return words.install;
}

}  // namespace

Language language_of_locale(std::string_view locale) {
  // A prefix test, so "zh_CN.UTF-8" gives Chinese. "zh_TW", "C" and an empty locale give English.
  return locale.starts_with("zh_CN") ? Language::chinese : Language::english;
}

std::string host_name(Host host, Language language) {
  // Two are known by names of their desktops' own; the rest by their programs'.
  if (host == Host::mate_screensaver) return std::string(words_of(language).mate);
  if (host == Host::xfce4_screensaver) return std::string(words_of(language).xfce);
  // The sentence for no running host has no {host}, so the empty name never shows.
  if (host == Host::none) return {};
  return std::string(host_program(host));
}

std::string finding_line(const HostFinding& finding, Language language) {
  const Words& words = words_of(language);
  std::string line =
      filled(finding_text(finding, words), "host", host_name(finding.host, language));
  // {time} is filled before {n}. time_words has already replaced its own {n}, so the last pass
  // touches only the number of choices: 300 seconds and 4 choices give "after 5 minutes, as one of
  // 4".
  line = filled(line, "time", time_words(finding.seconds, words));
  return filled(line, "n", std::to_string(finding.choices));
}

std::string setup_words(const SetupStep& step, Language language) {
  const Words& words = words_of(language);
  // The file goes in last, so braces in a user's path are not taken for a placeholder.
  return filled(filled(step_text(step, words), "host", host_name(step.host, language)), "file",
                step.file);
}

}  // namespace velune::hosts
