// `velune --saver-host` on a display no host serves: it says so, and gives
// the step for a host that is installed (xscreensaver, which the tests'
// dependencies install), in the locale's language, with status 1.
#include "harness/display_test.h"

namespace velune::e2e {
namespace {

using SaverHostTest = DisplayTest;

TEST_F(SaverHostTest, NoHostRunningGivesTheStepForTheHostInstalled) {
  ASSERT_TRUE(std::filesystem::exists("/usr/bin/xscreensaver"))
      << "xscreensaver is not installed: run scripts/install-deps.sh";
  const struct {
    const char* locale;
    const char* said;
  } cases[] = {
      {"C.UTF-8",
       "No screen-saver host is running\n"
       "How to set it up: Start xscreensaver, and add it to the programs your session starts:\n"
       "    xscreensaver --no-splash &\n"},
      {"zh_CN.UTF-8",
       "没有正在运行的屏保程序\n"
       "设置方法：启动 xscreensaver，并将它加入会话的自动启动程序：\n"
       "    xscreensaver --no-splash &\n"},
  };
  for (const auto& item : cases) {
    SCOPED_TRACE(item.locale);
    // A desktop of none of the hosts' own, and the system's programs only.
    Process check(ProcessSpec{VELUNE_PROGRAM,
                              {"--saver-host"},
                              {{"LANG", item.locale},
                               {"LC_ALL", ""},
                               {"LC_MESSAGES", ""},
                               {"PATH", "/usr/bin:/bin"},
                               {"XDG_CURRENT_DESKTOP", ""},
                               {"XDG_SESSION_TYPE", "x11"}}});
    EXPECT_EQ(check.wait_for_exit(kShortTimeout), exited_with(1)) << check.standard_error();
    EXPECT_EQ(check.standard_output(), item.said);
    EXPECT_EQ(check.standard_error(), "");
  }
}

}  // namespace
}  // namespace velune::e2e
