/*
 * Checks how the settings folder is chosen from XDG_CONFIG_HOME, HOME and the user's account
 * entry. The parameterised test passes all three to xdg_config_folder as arguments, so its cases
 * leave the process environment alone. The last test calls roaming_settings_folder, which reads
 * the real variables, and changes them under guards that put them back.
 */
#include <gtest/gtest.h>

#include "platform/settings_folder.h"
#include "platform/settings_folder_xdg.h"
#include "temporary_folder.h"

namespace velune::platform {
namespace {

// A null pointer stands for an unset variable and "" for one that is set but empty.
struct FolderCase {
  const char* xdg_config_home;
  const char* home;
  std::optional<std::string> account_home;
  std::optional<std::filesystem::path> expected;
};

class XdgConfigFolder : public testing::TestWithParam<FolderCase> {};

TEST_P(XdgConfigFolder, ChoosesByTheXdgRules) {
  const FolderCase& example = GetParam();
  int account_asked = 0;
  const auto account = [&] {
    ++account_asked;
    return example.account_home;
  };
  EXPECT_EQ(xdg_config_folder(example.xdg_config_home, example.home, account), example.expected);
  // The account database is asked only when the environment gives nothing.
  const bool from_environment =
      (example.xdg_config_home != nullptr && example.xdg_config_home[0] == '/') ||
      (example.home != nullptr && example.home[0] != '\0');
  // One call is expected even when it gives nothing: "relative" with a null HOME asks once and
  // ends in nullopt.
  EXPECT_EQ(account_asked, from_environment ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, XdgConfigFolder,
    testing::Values(FolderCase{"/xdg", "/home/me", "/account", "/xdg"},
                    FolderCase{nullptr, "/home/me", "/account", "/home/me/.config"},
                    // A relative or empty XDG_CONFIG_HOME is ignored.
                    FolderCase{"relative", "/home/me", "/account", "/home/me/.config"},
                    FolderCase{"", "/home/me", "/account", "/home/me/.config"},
                    // Without HOME, the user's account entry.
                    FolderCase{nullptr, nullptr, "/account", "/account/.config"},
                    FolderCase{nullptr, "", "/account", "/account/.config"},
                    FolderCase{"relative", nullptr, std::nullopt, std::nullopt},
                    FolderCase{nullptr, nullptr, std::nullopt, std::nullopt}));

TEST(RoamingSettingsFolder, ReadsTheEnvironment) {
  testing_support::EnvironmentVariable xdg("XDG_CONFIG_HOME", "/somewhere/config");
  EXPECT_EQ(roaming_settings_folder(), std::filesystem::path("/somewhere/config"));
  // Guards end in reverse order, so this one first puts "/somewhere/config" back, then `xdg`
  // restores what stood before the test.
  testing_support::EnvironmentVariable no_xdg("XDG_CONFIG_HOME", nullptr);
  testing_support::EnvironmentVariable home("HOME", "/home/someone");
  EXPECT_EQ(roaming_settings_folder(), std::filesystem::path("/home/someone/.config"));
}

}  // namespace
}  // namespace velune::platform
