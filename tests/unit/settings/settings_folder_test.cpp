#include "settings/settings_folder.h"

#include <gtest/gtest.h>

#include "support/case_name.h"
#include "support/environment_variable.h"
#include "support/temp_dir.h"

namespace velune {
namespace {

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
                    FolderCase{nullptr, nullptr, std::nullopt, std::nullopt}),
    [](const auto& example) {
      const auto spell = [](const char* value) {
        return value == nullptr ? std::string("unset") : testing_support::spelled(value);
      };
      return "xdg_" + spell(example.param.xdg_config_home) + "_home_" + spell(example.param.home) +
             "_account_" +
             spell(example.param.account_home ? example.param.account_home->c_str() : nullptr);
    });

TEST(RoamingSettingsFolder, ReadsTheEnvironment) {
  testing_support::EnvironmentVariable xdg("XDG_CONFIG_HOME", "/somewhere/config");
  EXPECT_EQ(roaming_settings_folder(), std::filesystem::path("/somewhere/config"));
  testing_support::EnvironmentVariable no_xdg("XDG_CONFIG_HOME", nullptr);
  testing_support::EnvironmentVariable home("HOME", "/home/someone");
  EXPECT_EQ(roaming_settings_folder(), std::filesystem::path("/home/someone/.config"));
}

}  // namespace
}  // namespace velune
