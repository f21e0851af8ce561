// xscreensaver's settings as its daemon reads them: the resource file
// format (continued lines, escapes, comments), its times, and the user's
// file over the system-wide defaults, whose programs the user's list lacks
// are added at its end (which is what "selected" counts in).
#include <gtest/gtest.h>

#include "hosts/xscreensaver_settings.h"
#include "support/temp_dir.h"

namespace velune::hosts {
namespace {

TEST(XscreensaverResources, ContinuedLinesEscapesAndComments) {
  const auto resources = read_resources(
      "! a comment\n# another\n;and another\n\n"
      "*mode:\t\trandom\n"
      "timeout: 0:05:00   \r\n"
      "programs:\t\\\n\t\"A\" a --root \\n\\\n- b --root\\n\\\n\n"
      "no colon here\n"
      "*dialog.text: a\\tb\\:c\n");
  ASSERT_EQ(resources.size(), 4u);
  EXPECT_EQ(resources[0].name, "mode");
  EXPECT_EQ(resources[0].value, "random");
  EXPECT_EQ(resources[1].value, "0:05:00");
  EXPECT_EQ(resources[2].name, "programs");
  EXPECT_EQ(resources[2].value, "\"A\" a --root \n- b --root");
  EXPECT_EQ(resources[3].name, "dialog.text");
  EXPECT_EQ(resources[3].value, "a\tb:c");
}

TEST(XscreensaverTime, ReadsItsThreeForms) {
  const struct {
    const char* text;
    std::optional<int> seconds;
  } cases[] = {
      {"0:10:00", 600}, {"1:00:00", 3600}, {"10", 600},     {"2:30", 150},
      {":45", 45},      {" 0:01:30 ", 90}, {"1:60:00", {}}, {"0:10:60", {}},
      {"ten", {}},      {"", {}},          {"-5", {}},      {"1:2:3:4", {}},
  };
  for (const auto& item : cases) {
    EXPECT_EQ(read_xscreensaver_time(item.text), item.seconds) << item.text;
  }
}

constexpr const char* kDefaults =
    "*mode: random\n*timeout: 0:10:00\n*programs: \\\n"
    "  maze --root \\n\\\n"
    "- GL: superquadrics --root \\n\\\n"
    "  \"Attraction\" attraction --root \\n\\\n";

TEST(XscreensaverSettings, TheUsersFileOverTheDefaults) {
  const auto defaults_only = read_xscreensaver_settings(std::nullopt, kDefaults);
  EXPECT_EQ(defaults_only.mode, XscreensaverMode::random);
  EXPECT_EQ(defaults_only.timeout_seconds, 600);
  EXPECT_EQ(defaults_only.programs,
            (std::vector<XscreensaverProgram>{{true, "", "maze --root"},
                                              {false, "", "superquadrics --root"},
                                              {true, "Attraction", "attraction --root"}}));

  // The user's list first; of the defaults only what it lacks, by name
  // (a program's own name where it has no quoted one), in any case.
  const auto merged = read_xscreensaver_settings(
      "mode: one\nselected: 2\ntimeout: 0:00:05\nprograms: \\\n"
      "  \"Velune\" /usr/libexec/xscreensaver/velune --root \\n\\\n"
      "  \"MAZE\" maze --root -grid \\n\\\n",
      kDefaults);
  EXPECT_EQ(merged.mode, XscreensaverMode::one);
  EXPECT_EQ(merged.timeout_seconds, 15) << "the daemon's least";
  ASSERT_EQ(merged.programs.size(), 4u);
  EXPECT_EQ(merged.programs[0].name, "Velune");
  EXPECT_EQ(merged.programs[1].command, "maze --root -grid");
  EXPECT_EQ(merged.programs[2].command, "superquadrics --root");
  EXPECT_EQ(merged.selected, 2);

  const auto out_of_range = read_xscreensaver_settings("mode: one\nselected: 9\n", kDefaults);
  EXPECT_EQ(out_of_range.selected, -1);
}

TEST(XscreensaverSettings, AFileXscreensaverSettingsWrote) {
  const std::string file = testing_support::read_text_file(
      std::filesystem::path(VELUNE_HOSTS_FIXTURES) / "xscreensaver-velune-chosen");
  ASSERT_FALSE(file.empty());
  const auto settings = read_xscreensaver_settings(file, std::nullopt);
  EXPECT_EQ(settings.mode, XscreensaverMode::one);
  EXPECT_EQ(settings.timeout_seconds, 720);
  ASSERT_EQ(settings.programs.size(), 4u);
  EXPECT_EQ(settings.selected, 2);
  EXPECT_EQ(settings.programs[2].name, "Velune");
  EXPECT_EQ(settings.programs[2].command, "/usr/libexec/xscreensaver/velune --root");
  EXPECT_FALSE(settings.programs[1].enabled);
}

}  // namespace
}  // namespace velune::hosts
