// What the window's line and its step say, in both languages, and the page
// text that carries them.
#include <gtest/gtest.h>

#include "hosts/host_report_text.h"

namespace velune::hosts {
namespace {

// Whole minutes are given in minutes, with "1 minute" in the singular; 90 seconds isn't a whole
// number of minutes, so it stays in seconds. For xss-lock, 0 means the time is unknown, and the
// line names the X server's own time instead of a number. The wording also depends on the host:
// shows_another speaks of themes for MATE but of timeouts for swayidle.
TEST(HostWords, FindingLinesInBothLanguages) {
  const struct {
    HostFinding finding;
    const char* english;
    const char* chinese;
  } cases[] = {
      {{Host::xscreensaver, HostState::starts_velune, 600},
       "xscreensaver starts Velune after 10 minutes",
       "xscreensaver 会在 10 分钟后启动 Velune"},
      {{Host::swayidle, HostState::starts_velune, 60},
       "swayidle starts Velune after 1 minute",
       "swayidle 会在 1 分钟后启动 Velune"},
      {{Host::swayidle, HostState::starts_velune, 90},
       "swayidle starts Velune after 90 seconds",
       "swayidle 会在 90 秒后启动 Velune"},
      {{Host::xss_lock, HostState::starts_velune, 300},
       "xss-lock starts Velune through xsecurelock after 5 minutes",
       "xss-lock 会在 5 分钟后通过 xsecurelock 启动 Velune"},
      {{Host::xss_lock, HostState::starts_velune, 0},
       "xss-lock starts Velune through xsecurelock when the X server's screen-saver time passes",
       "xss-lock 会在 X 服务器的屏保时间到达时通过 xsecurelock 启动 Velune"},
      {{Host::mate_screensaver, HostState::starts_velune_at_random, 300, 3},
       "MATE Screensaver starts Velune after 5 minutes, as one of 3 themes it chooses from at "
       "random",
       "MATE 屏幕保护程序 会在 5 分钟后从 3 个主题中随机选择一个，其中包括 Velune"},
      {{Host::mate_screensaver, HostState::shows_another, 300},
       "MATE Screensaver is running but shows another theme",
       "MATE 屏幕保护程序 正在运行，但显示的是其他主题"},
      {{Host::xscreensaver, HostState::velune_not_listed, 600},
       "xscreensaver is running, but Velune is not in its list of screen savers",
       "xscreensaver 正在运行，但 Velune 不在它的屏保列表中"},
      {{Host::xfce4_screensaver, HostState::blank_only, 300},
       "Xfce Screensaver is running but only blanks the screen",
       "Xfce 屏幕保护程序 正在运行，但只会使屏幕变黑"},
      {{Host::swayidle, HostState::shows_another},
       "swayidle is running but none of its timeouts starts Velune",
       "swayidle 正在运行，但它的超时命令都不会启动 Velune"},
      {{Host::none, HostState::none_running},
       "No screen-saver host is running",
       "没有正在运行的屏保程序"},
  };
  // The rows have no names; a failure prints the expected sentence, which is enough to find its
  // row.
  for (const auto& item : cases) {
    EXPECT_EQ(finding_line(item.finding, Language::english), item.english);
    EXPECT_EQ(finding_line(item.finding, Language::chinese), item.chinese);
  }
}

// The codeset after the dot doesn't matter, but the region does: zh_TW gets English, as the
// Chinese words are the ones the page labels zh-cn. An empty locale falls back to English.
TEST(HostWords, TheLocaleChoosesTheLanguage) {
  EXPECT_EQ(language_of_locale("zh_CN.UTF-8"), Language::chinese);
  EXPECT_EQ(language_of_locale("zh_CN"), Language::chinese);
  EXPECT_EQ(language_of_locale("zh_TW.UTF-8"), Language::english);
  EXPECT_EQ(language_of_locale("C.UTF-8"), Language::english);
  EXPECT_EQ(language_of_locale(""), Language::english);
}

// Shared by the command-line and page tests, so both are held to the same report. Its copy text
// has quotes and ends with the characters \n\, which the first must print as they are and the
// second must escape.
const HostReport kNotListed{
    {Host::xscreensaver, HostState::velune_not_listed, 600},
    {{Host::xscreensaver, HostState::velune_not_listed, 600}},
    SetupStep{Host::xscreensaver, SetupHow::xscreensaver_add_program, "~/.xscreensaver",
              "\"Velune\"  /usr/libexec/xscreensaver/velune --root \\n\\"}};

TEST(HostReportText, TheCommandLinesLines) {
  EXPECT_EQ(host_report_lines(kNotListed, Language::english),
            "xscreensaver is running, but Velune is not in its list of screen savers\n"
            "How to set it up: Add this line to the programs: list in ~/.xscreensaver, then "
            "choose Velune in xscreensaver-settings:\n"
            "    \"Velune\"  /usr/libexec/xscreensaver/velune --root \\n\\\n");
  // Two lines to copy, to show that each is indented by four blanks and not just the first.
  const HostReport commands{{Host::none, HostState::none_running},
                            {},
                            SetupStep{Host::xss_lock, SetupHow::start_host, "", "one\ntwo"}};
  EXPECT_EQ(host_report_lines(commands, Language::chinese),
            "没有正在运行的屏保程序\n设置方法：启动 xss-lock，并将它加入会话的自动启动程序：\n"
            "    one\n    two\n");
  // With no step, the finding's line stands alone, without a heading for the set-up.
  EXPECT_EQ(host_report_lines({{Host::swayidle, HostState::starts_velune, 300}, {}, {}},
                              Language::english),
            "swayidle starts Velune after 5 minutes\n");
}

TEST(HostReportText, ThePageTextCarriesBothLanguagesAndTheTextToCopy) {
  EXPECT_EQ(
      host_report_page_text(kNotListed),
      R"({"host":"xscreensaver","state":"velune_not_listed","seconds":600,"line":{"en":)"
      R"("xscreensaver is running, but Velune is not in its list of screen savers","zh-cn":)"
      R"("xscreensaver 正在运行，但 Velune 不在它的屏保列表中"},"setup":{"host":"xscreensaver",)"
      R"("how":"xscreensaver_add_program","file":"~/.xscreensaver","words":{"en":"Add this )"
      R"(line to the programs: list in ~/.xscreensaver, then choose Velune in )"
      R"(xscreensaver-settings:","zh-cn":"将下面这一行加入 ~/.xscreensaver 的 programs: 列表，)"
      R"(然后在 xscreensaver-settings 中选择 Velune："},"copy":"\"Velune\"  )"
      R"(/usr/libexec/xscreensaver/velune --root \\n\\"},"running":[{"host":"xscreensaver",)"
      R"("state":"velune_not_listed","seconds":600}]})");
  // A missing step is written as null and an empty list as [], so the keys are present even when
  // there is nothing to tell.
  EXPECT_EQ(host_report_page_text({{Host::none, HostState::none_running}, {}, {}}),
            R"({"host":"none","state":"none_running","seconds":0,"line":{"en":"No screen-saver )"
            R"(host is running","zh-cn":"没有正在运行的屏保程序"},"setup":null,"running":[]})");
}

}  // namespace
}  // namespace velune::hosts
