/*
 * Checks how a settings, data, cache or state folder is chosen from an XDG variable, then HOME,
 * then the user's account entry, and how the website data folders build on that choice. The
 * parameterized suites hand the variables' values and the account lookup over as arguments, so
 * their rows do not depend on the environment of the test run. The plain tests at the end set real
 * environment variables and call the functions that take no arguments. In the tables a null
 * pointer stands for an unset variable, and an empty optional for a lookup or a result that gives
 * nothing.
 */
#include "settings/settings_folder.h"

#include <gtest/gtest.h>

#include "support/case_name.h"
#include "support/environment_variable.h"
#include "support/temp_dir.h"

namespace velune {
namespace {

// Null and "" are separate inputs for both variables: one is unset, the other set but empty, and
// the two must lead to the same choice. `expected` is empty only where neither variable nor the
// account gives a folder.
struct FolderCase {
  const char* xdg_config_home;
  const char* home;
  std::optional<std::string> account_home;
  std::optional<std::filesystem::path> expected;
};

class XdgConfigFolder : public testing::TestWithParam<FolderCase> {};

TEST_P(XdgConfigFolder, ChoosesByTheXdgRules) {
  const FolderCase& example = GetParam();
  // Counted through the reference capture, so the test sees whether the lookup ran as well as what
  // came of it.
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
  // Exactly one call is required even when the lookup finds nothing. For {"relative", nullptr,
  // nullopt} both halves above are false, so the count must be 1 and the result empty; for
  // {"relative", "/home/me"} HOME makes it true, so the count must be 0.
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
      // Null is handled first because a string cannot be built from it; "unset" also keeps such a
      // row's name apart from that of a row with an empty value. GoogleTest needs the names within
      // a suite to be unique.
      const auto spell = [](const char* value) {
        return value == nullptr ? std::string("unset") : testing_support::spelled(value);
      };
      return "xdg_" + spell(example.param.xdg_config_home) + "_home_" + spell(example.param.home) +
             "_account_" +
             spell(example.param.account_home ? example.param.account_home->c_str() : nullptr);
    });

// The data and cache folders follow the config folder's rules, each with
// its own variable and its own place under the home folder.
struct BaseCase {
  XdgBase base;
  const char* xdg_value;
  const char* home;
  std::optional<std::filesystem::path> expected;
};

// Serves only the test names. The switch has no default, so an enumerator added without a case
// here ends up as "unknown", and two such bases with the same inputs would get the same name.
std::string base_name(XdgBase base) {
  switch (base) {
    case XdgBase::config:
      return "config";
    case XdgBase::data:
      return "data";
    case XdgBase::cache:
      return "cache";
    case XdgBase::state:
      return "state";
  }
  return "unknown";
}

class XdgBaseFolder : public testing::TestWithParam<BaseCase> {};

TEST_P(XdgBaseFolder, ChoosesByTheXdgRules) {
  const BaseCase& example = GetParam();
  // This lookup succeeds every time, so an empty result cannot occur in this suite;
  // XdgConfigFolder covers that outcome.
  const auto account = [] { return std::optional<std::string>("/account"); };
  EXPECT_EQ(xdg_base_folder(example.base, example.xdg_value, example.home, account),
            example.expected);
}

// "~/.cache" counts as relative because it does not begin with a slash: the tilde is not expanded,
// and the row falls back to /home/me/.cache. With "" and no HOME, the data folder comes from the
// account as /account/.local/share.
INSTANTIATE_TEST_SUITE_P(
    Cases, XdgBaseFolder,
    testing::Values(BaseCase{XdgBase::data, "/xdg/data", "/home/me", "/xdg/data"},
                    BaseCase{XdgBase::data, nullptr, "/home/me", "/home/me/.local/share"},
                    BaseCase{XdgBase::data, "data", "/home/me", "/home/me/.local/share"},
                    BaseCase{XdgBase::data, "", nullptr, "/account/.local/share"},
                    BaseCase{XdgBase::cache, "/xdg/cache", "/home/me", "/xdg/cache"},
                    BaseCase{XdgBase::cache, nullptr, "/home/me", "/home/me/.cache"},
                    BaseCase{XdgBase::cache, "~/.cache", "/home/me", "/home/me/.cache"},
                    BaseCase{XdgBase::cache, nullptr, "", "/account/.cache"},
                    BaseCase{XdgBase::state, "/xdg/state", "/home/me", "/xdg/state"},
                    BaseCase{XdgBase::state, nullptr, "/home/me", "/home/me/.local/state"},
                    BaseCase{XdgBase::config, nullptr, "/home/me", "/home/me/.config"}),
    [](const auto& example) {
      const auto spell = [](const char* value) {
        return value == nullptr ? std::string("unset") : testing_support::spelled(value);
      };
      // The base has to be part of the name: an unset variable with /home/me appears once for each
      // of the four bases, and those rows would otherwise share one name.
      return base_name(example.param.base) + "_xdg_" + spell(example.param.xdg_value) + "_home_" +
             spell(example.param.home);
    });

// `description` becomes the test's name, so it must differ from row to row. `expected` holds both
// folders or none; there is no way to state a result with just one.
struct WebsiteDataCase {
  const char* description;
  const char* xdg_data_home;
  const char* xdg_cache_home;
  const char* home;
  std::optional<std::string> account_home;
  std::optional<WebsiteDataFolders> expected;
};

class WebsiteDataFoldersFrom : public testing::TestWithParam<WebsiteDataCase> {};

TEST_P(WebsiteDataFoldersFrom, AreVeluneInTheDataAndCacheFolders) {
  const WebsiteDataCase& example = GetParam();
  const auto account = [&] { return example.account_home; };
  EXPECT_EQ(website_data_folders_from(example.xdg_data_home, example.xdg_cache_home, example.home,
                                      account),
            example.expected);
}

// The cache value "cache" in the third row is relative, so that folder comes from HOME as
// /home/me/.cache with velune added, while the data folder still follows its own variable.
INSTANTIATE_TEST_SUITE_P(
    Cases, WebsiteDataFoldersFrom,
    testing::Values(
        WebsiteDataCase{"both variables", "/x/data", "/x/cache", "/home/me", "/account",
                        WebsiteDataFolders{"/x/data/velune", "/x/cache/velune"}},
        WebsiteDataCase{
            "neither variable", nullptr, nullptr, "/home/me", "/account",
            WebsiteDataFolders{"/home/me/.local/share/velune", "/home/me/.cache/velune"}},
        // Each folder decides alone: one variable set, the other relative.
        WebsiteDataCase{"data variable only", "/x/data", "cache", "/home/me", "/account",
                        WebsiteDataFolders{"/x/data/velune", "/home/me/.cache/velune"}},
        WebsiteDataCase{"cache variable only", nullptr, "/x/cache", "/home/me", "/account",
                        WebsiteDataFolders{"/home/me/.local/share/velune", "/x/cache/velune"}},
        WebsiteDataCase{
            "no home but the account", nullptr, nullptr, nullptr, "/account",
            WebsiteDataFolders{"/account/.local/share/velune", "/account/.cache/velune"}},
        // Without a cache folder there is nothing: the data is not kept half.
        WebsiteDataCase{"no cache folder", "/x/data", nullptr, nullptr, std::nullopt, std::nullopt},
        WebsiteDataCase{"no folder at all", nullptr, nullptr, "", std::nullopt, std::nullopt}),
    [](const auto& example) { return testing_support::case_name(example.param.description); });

// The variables are held by named locals so that they last past the call below; an unnamed
// temporary would be gone at the end of its own statement.
TEST(WebsiteDataFolders, ReadTheEnvironment) {
  testing_support::EnvironmentVariable data("XDG_DATA_HOME", "/somewhere/data");
  testing_support::EnvironmentVariable cache("XDG_CACHE_HOME", nullptr);
  testing_support::EnvironmentVariable home("HOME", "/home/someone");
  // The extra parentheses around the expected value keep the comma inside its braces from
  // splitting the macro's arguments.
  EXPECT_EQ(website_data_folders(),
            (WebsiteDataFolders{"/somewhere/data/velune", "/home/someone/.cache/velune"}));
}

TEST(RoamingSettingsFolder, ReadsTheEnvironment) {
  testing_support::EnvironmentVariable xdg("XDG_CONFIG_HOME", "/somewhere/config");
  EXPECT_EQ(roaming_settings_folder(), std::filesystem::path("/somewhere/config"));
  // Made while `xdg` still lives, for the same variable. Locals are destroyed in reverse order, so
  // this one goes before `xdg`; keep that nesting when adding steps.
  testing_support::EnvironmentVariable no_xdg("XDG_CONFIG_HOME", nullptr);
  testing_support::EnvironmentVariable home("HOME", "/home/someone");
  // The result is the config folder itself, with no velune below it, unlike the website data
  // folders.
  EXPECT_EQ(roaming_settings_folder(), std::filesystem::path("/home/someone/.config"));
}

}  // namespace
}  // namespace velune
