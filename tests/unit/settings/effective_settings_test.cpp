// The settings every mode uses and where each comes from: the system-wide
// defaults found along $XDG_CONFIG_DIRS for a user without a file of their
// own, the user's files, and the organisation's policies over them.
#include "settings/effective_settings.h"

#include <gtest/gtest.h>

#include "settings/defaults_files.h"
#include "stored_file_helpers.h"
#include "support/case_name.h"
#include "support/environment_variable.h"
#include "support/temp_dir.h"

namespace velune {
namespace {

namespace fs = std::filesystem;
using stored_file_helpers::StderrPipe;
using testing_support::EnvironmentVariable;
using testing_support::TempDir;

TEST(XdgConfigDirs, AreTheListsAbsoluteFoldersOrEtcXdg) {
  using Paths = std::vector<fs::path>;
  // A null pointer, as getenv gives for an unset variable, is treated like an empty value.
  EXPECT_EQ(xdg_config_dirs(nullptr), Paths{"/etc/xdg"});
  EXPECT_EQ(xdg_config_dirs(""), Paths{"/etc/xdg"});
  // The order is kept, as the search for a defaults file takes the first match.
  EXPECT_EQ(xdg_config_dirs("/etc/xdg/site:/etc/xdg"), (Paths{"/etc/xdg/site", "/etc/xdg"}));
  EXPECT_EQ(xdg_config_dirs("::relative:/opt/xdg:"), Paths{"/opt/xdg"});
  // A list that is set but has no absolute folder gives no folders at all; /etc/xdg stands in only
  // for an unset or empty one.
  EXPECT_EQ(xdg_config_dirs("relative"), Paths{});
}

TEST(DefaultsFile, IsTheFirstFoundAlongTheFolders) {
  const TempDir temp;
  const fs::path site = temp.path() / "site";
  const fs::path vendor = temp.path() / "vendor";
  temp.write("vendor/velune/config.json", "{}");
  temp.write("vendor/velune/rotation.json", "{}");
  temp.write("site/velune/rotation.json", "{}");
  fs::create_directories(temp.path() / "empty/velune");
  // A link whose target is missing. It has to be passed over like an absent file, or the search
  // for config.json would stop here and not get to vendor.
  fs::create_symlink("nowhere", temp.path() / "empty/velune/config.json");
  // The first folder does not exist, which must not end the search either.
  const std::vector<fs::path> folders{temp.path() / "none", temp.path() / "empty", site, vendor};
  EXPECT_EQ(find_defaults_file(folders, "config.json"), vendor / "velune/config.json");
  // Each file name is searched for separately: site wins here although config.json came from
  // vendor.
  EXPECT_EQ(find_defaults_file(folders, "rotation.json"), site / "velune/rotation.json");
  EXPECT_EQ(find_defaults_file(folders, "other.json"), std::nullopt);
}

// What combine_settings is given: the user's layers and policy files in
// force, in order.
struct Inputs {
  StoredLayer<StoredConfig> config;
  StoredLayer<Rotation> rotation;
  // A vector and not a map, since the order decides which policy wins when two set the same
  // member.
  std::vector<std::pair<std::string, Policy>> policies;  // file name, content
};

// combine hands over the contents together with these paths, so the paths serve only as labels to
// compare and no file has to be there.
const fs::path kFolder = "/etc/velune/policies/managed";
const SettingSource kUserConfig{
    SettingOrigin::user_file, "/home/me/.config/velune/config.json", {}};
const SettingSource kUserRotation{
    SettingOrigin::user_file, "/home/me/.config/velune/rotation.json", {}};
const SettingSource kDefaultsRotation{
    SettingOrigin::defaults_file, "/etc/xdg/velune/rotation.json", {}};

// The source expected for a member that a policy sets itself; nothing narrowed it, so the last
// field stays empty.
SettingSource policy_file(const std::string& name) {
  return {SettingOrigin::policy_file, kFolder / name, {}};
}
// A narrowed value still comes from its own file: origin and path stay, and only the policy that
// took something away is added.
SettingSource narrowed(SettingSource source, const std::string& policy) {
  source.narrowed_by = kFolder / policy;
  return source;
}

EffectiveSettings combine(const Inputs& inputs) {
  PolicyFolderReading folder{kFolder, true, std::nullopt, {}};
  for (const auto& [name, policy] : inputs.policies) {
    // Every file goes in as in_force, so a test of files with another verdict has to build its
    // folder by hand.
    folder.files.push_back({kFolder / name, PolicyVerdict::in_force, {}, policy, {}});
  }
  return combine_settings({inputs.config, inputs.rotation, folder});
}

// In the policy tests kMine is the user's own address and kBoard the organisation's. kBoard also
// appears in the defaults files further down.
const Source kMine{"https://mine.example/", "Mine"};
const Source kBoard{"https://board.example/", "Board"};
const std::string kBuiltin = "screensavers/default/index.html";
// One page of each kind, each with its own seconds, so that a filtered list shows which pages were
// kept and that their times and order did not change.
const Rotation kOwnRotation{true,
                            RotationOrder::listed,
                            RotationMonitors::same,
                            {{kMine.uri, 30}, {kBuiltin, 20}, {kBoard.uri, 10}}};
// Its only page is the user's address, which would be dropped from a user's rotation once user
// sources are off. That makes it fit to show that an organisation's rotation is left whole.
const Rotation kSiteRotation{
    true, RotationOrder::shuffled, RotationMonitors::each, {{kMine.uri, 5}}};

// The other members stay unset, so this policy locks the selection and leaves the rest to the
// user's layers.
Policy selection(std::string uri) {
  Policy policy;
  policy.selected_uri = std::move(uri);
  return policy;
}

Policy organisation(bool allow_user_sources) {
  Policy policy;
  policy.custom_sources = std::vector<Source>{kBoard};
  // Set even when true, so the policy then states the permission instead of leaving it open.
  policy.allow_user_sources = allow_user_sources;
  return policy;
}

TEST(CombineSettings, WithoutPoliciesTheUsersLayersStand) {
  const EffectiveSettings settings =
      combine({{{{kMine}, kMine.uri}, kUserConfig}, {kOwnRotation, kDefaultsRotation}, {}});
  EXPECT_EQ(settings.config, (StoredConfig{{kMine}, kMine.uri}));
  EXPECT_EQ(settings.rotation, kOwnRotation);
  EXPECT_TRUE(settings.user_sources_allowed);
  EXPECT_TRUE(settings.organisation_sources.empty());
  EXPECT_FALSE(settings.remote_rotation);
  EXPECT_EQ(settings.sources.selected_uri, kUserConfig);
  EXPECT_EQ(settings.sources.custom_sources, kUserConfig);
  EXPECT_EQ(settings.sources.rotation, kDefaultsRotation);
  // A default-made SettingSource stands for a value that no file has set.
  EXPECT_EQ(settings.sources.allow_user_sources, SettingSource{});
  EXPECT_EQ(settings.sources.organisation_sources, SettingSource{});
  EXPECT_EQ(settings.sources.remote_rotation, SettingSource{});
  EXPECT_FALSE(settings.in_force.any());
}

TEST(CombineSettings, ALockedSelectionWinsAndTheUsersOwnStaysBesideIt) {
  const EffectiveSettings settings =
      combine({{{{kMine}, kMine.uri}, kUserConfig},
               {kOwnRotation, kUserRotation},
               {{"10-vendor.json", selection(kBuiltin)}, {"50-site.json", selection(kBoard.uri)}}});
  // The locked address is selected although the list holds only kMine: a policy's selection need
  // not be among the user's sources, and it is not added to them.
  EXPECT_EQ(settings.config, (StoredConfig{{kMine}, kBoard.uri}));
  // Both files set the selection, and the later one wins.
  EXPECT_EQ(settings.sources.selected_uri, policy_file("50-site.json"));
  // The user's own choice is kept apart in own_config, so the lock does not overwrite it.
  EXPECT_EQ(settings.own_config.value.selected_uri, kMine.uri);
  EXPECT_EQ(settings.sources.custom_sources, kUserConfig);
  EXPECT_EQ(settings.rotation, kOwnRotation);
}

// "allow_user_sources": false: the user's own sources are neither listed
// nor used, in the selection and the rotation alike; built-in pages and the
// organisation's sources still are.
TEST(CombineSettings, WithoutUserSourcesOnlyBuiltInAndOrganisationPagesAreUsed) {
  struct Case {
    const char* name;
    std::string selected;
    std::string expected;
    // True only where the policy took a choice away. A selection that was empty already ends up
    // the same as a removed one, but its source carries no mark.
    bool narrowed;
  };
  const Case cases[] = {
      {"the user's own source", kMine.uri, "", true},
      {"an address of the user's not in the list", "https://x.example/", "", true},
      {"a built-in page", kBuiltin, kBuiltin, false},
      {"an organisation's source", kBoard.uri, kBoard.uri, false},
      {"none", "", "", false}};
  for (const Case& item : cases) {
    SCOPED_TRACE(item.name);
    const EffectiveSettings settings = combine({{{{kMine}, item.selected}, kUserConfig},
                                                {kOwnRotation, kUserRotation},
                                                {{"50-site.json", organisation(false)}}});
    EXPECT_EQ(settings.config.selected_uri, item.expected);
    EXPECT_EQ(settings.sources.selected_uri,
              item.narrowed ? narrowed(kUserConfig, "50-site.json") : kUserConfig);
    // The list is emptied and its source becomes the policy itself, whereas the selection and the
    // rotation keep the user's file as source.
    EXPECT_TRUE(settings.config.custom_sources.empty());
    EXPECT_EQ(settings.sources.custom_sources, policy_file("50-site.json"));
    EXPECT_FALSE(settings.user_sources_allowed);
    EXPECT_EQ(settings.organisation_sources, std::vector<Source>{kBoard});
    EXPECT_EQ(settings.sources.organisation_sources, policy_file("50-site.json"));
    // kMine with its 30 seconds drops out; the other two keep their order and times.
    EXPECT_EQ(settings.rotation.pages,
              (std::vector<RotationPage>{{kBuiltin, 20}, {kBoard.uri, 10}}));
    EXPECT_EQ(settings.sources.rotation, narrowed(kUserRotation, "50-site.json"));
    // Narrowing works on the settings in use; the user's rotation still has its three pages here.
    EXPECT_EQ(settings.own_rotation.value, kOwnRotation);
  }
  // The same policy with user sources allowed: nothing is removed or marked as narrowed, and
  // kBoard is not mixed into the user's own list.
  const EffectiveSettings allowed = combine({{{{kMine}, kMine.uri}, kUserConfig},
                                             {kOwnRotation, kUserRotation},
                                             {{"50-site.json", organisation(true)}}});
  EXPECT_EQ(allowed.config, (StoredConfig{{kMine}, kMine.uri}));
  EXPECT_EQ(allowed.rotation, kOwnRotation);
  EXPECT_EQ(allowed.sources.rotation, kUserRotation);
}

TEST(CombineSettings, ALockedRotationIsTheOrganisationsWholeAndALaterFileWinsAMemberWhole) {
  Policy site = organisation(false);
  site.rotation = kSiteRotation;
  site.remote_rotation = RemoteRotation{"https://lists.example/wall.json", 15, {}};
  const Source host{"https://host.example/", "Host"};
  // Sets the list of sources and nothing else, so every other member must still come from
  // 50-site.json.
  Policy later;
  later.custom_sources = std::vector<Source>{host};
  const EffectiveSettings settings = combine(
      {{{}, {}}, {kOwnRotation, kUserRotation}, {{"50-site.json", site}, {"90-host.json", later}}});
  // The organisation's rotation is not narrowed as a user's would be.
  EXPECT_EQ(settings.rotation, kSiteRotation);
  EXPECT_EQ(settings.sources.rotation, policy_file("50-site.json"));
  EXPECT_EQ(settings.remote_rotation, site.remote_rotation);
  EXPECT_EQ(settings.sources.remote_rotation, policy_file("50-site.json"));
  // No deep merge: the later list replaces the earlier one.
  EXPECT_EQ(settings.organisation_sources, std::vector<Source>{host});
  EXPECT_EQ(settings.sources.organisation_sources, policy_file("90-host.json"));
  // The winner is chosen member by member: the later file says nothing of user sources, so the
  // earlier refusal stands even though its list was replaced.
  EXPECT_FALSE(settings.user_sources_allowed);
  EXPECT_EQ(settings.sources.allow_user_sources, policy_file("50-site.json"));
}

TEST(CombineSettings, FilesNotInForceCountForNothing) {
  PolicyFolderReading folder{kFolder, true, std::nullopt, {}};
  // The ignored file carries a complete policy that would change the selection, so only its
  // verdict keeps it out.
  folder.files.push_back(
      {kFolder / "50-site.json", PolicyVerdict::ignored, "mode 0666", selection(kBoard.uri), {}});
  folder.files.push_back({kFolder / "60-bad.json", PolicyVerdict::refused, "not JSON", {}, {}});
  const EffectiveSettings settings = combine_settings({{{{}, kMine.uri}, kUserConfig}, {}, folder});
  EXPECT_EQ(settings.config.selected_uri, kMine.uri);
  EXPECT_FALSE(settings.in_force.any());
  // Both files stay in the reading that is passed on, although neither has any effect.
  EXPECT_EQ(settings.policies.files.size(), 2u);
}

// The user's files, or the first defaults file along $XDG_CONFIG_DIRS for
// each file the user lacks; never merged.
class SettingsLayers : public testing::Test {
 protected:
  // The pipe has to be in place before the settings are read, or their messages would be missed.
  // Each call replaces the text in errors.
  SettingsInputs read_capturing(std::string& errors) const {
    StderrPipe error_stream;
    SettingsInputs inputs = read_settings_inputs();
    errors = error_stream.text();
    return inputs;
  }
  fs::path user(const std::string& name) const { return temp.path() / "home/velune" / name; }
  fs::path site(const std::string& name) const { return temp.path() / "site/velune" / name; }
  fs::path vendor(const std::string& name) const { return temp.path() / "vendor/velune" / name; }

  // Must stay the first member: members are initialised in the order they are declared, and both
  // variables below take their values from its path.
  TempDir temp{"velune-layers"};
  EnvironmentVariable home{"XDG_CONFIG_HOME", (temp.path() / "home").c_str()};
  // site comes before vendor, so it wins wherever both have the file.
  EnvironmentVariable dirs{
      "XDG_CONFIG_DIRS",
      ((temp.path() / "site").string() + ":" + (temp.path() / "vendor").string()).c_str()};
};

// The site and vendor files select different pages, so the value alone tells which of them was
// read.
const std::string kSiteConfig =
    R"({"custom_sources":[{"uri":"https://board.example/","name":"Board"}],"selected_uri":"https://board.example/"})";
const std::string kVendorConfig =
    R"({"custom_sources":[],"selected_uri":"screensavers/default/index.html"})";
const std::string kVendorRotation =
    R"({"enabled":true,"pages":[{"uri":"https://board.example/","seconds":60}]})";

TEST_F(SettingsLayers, ADefaultsFileSeedsAUserWithoutAFileOfTheirOwn) {
  temp.write("site/velune/config.json", kSiteConfig);
  temp.write("vendor/velune/config.json", kVendorConfig);
  temp.write("vendor/velune/rotation.json", kVendorRotation);
  std::string errors;
  // The user has neither file. Site provides config.json, and rotation.json, which site lacks,
  // comes from vendor.
  const SettingsInputs inputs = read_capturing(errors);
  EXPECT_EQ(inputs.config.value, (StoredConfig{{kBoard}, kBoard.uri}));
  EXPECT_EQ(inputs.config.source,
            (SettingSource{SettingOrigin::defaults_file, site("config.json"), {}}));
  EXPECT_EQ(inputs.rotation.value.pages, (std::vector<RotationPage>{{kBoard.uri, 60}}));
  EXPECT_EQ(inputs.rotation.source,
            (SettingSource{SettingOrigin::defaults_file, vendor("rotation.json"), {}}));
  // Having no file of one's own is an ordinary state and prints nothing.
  EXPECT_EQ(errors, "");
}

TEST_F(SettingsLayers, TheUsersOwnFileWinsEachFileOnItsOwn) {
  temp.write("site/velune/config.json", kSiteConfig);
  temp.write("vendor/velune/rotation.json", kVendorRotation);
  // The user removed every source the defaults had: nothing comes back.
  temp.write("home/velune/config.json", R"({"custom_sources":[],"selected_uri":""})");
  std::string errors;
  const SettingsInputs inputs = read_capturing(errors);
  // An emptied list equals the built-in value, so only the source checked next shows that the
  // user's file was used.
  EXPECT_EQ(inputs.config.value, StoredConfig{});
  EXPECT_EQ(inputs.config.source,
            (SettingSource{SettingOrigin::user_file, user("config.json"), {}}));
  // Having a config.json of one's own does not cut the user off from the default rotation.
  EXPECT_EQ(inputs.rotation.source,
            (SettingSource{SettingOrigin::defaults_file, vendor("rotation.json"), {}}));

  // A user's file that cannot be used is still the user's: the built-in
  // value, as without defaults, and the save keeps it aside.
  temp.write("home/velune/rotation.json", "{\"enabled\":");
  const SettingsInputs broken = read_capturing(errors);
  // Vendor has a usable rotation, but the broken file still counts as the user's and keeps it from
  // being used.
  EXPECT_EQ(broken.rotation.value, Rotation{});
  EXPECT_EQ(broken.rotation.source,
            (SettingSource{SettingOrigin::user_file, user("rotation.json"), {}}));
  // Compares the whole text, so a second line, or a complaint about the intact config.json, would
  // fail as well.
  EXPECT_EQ(errors, "velune: " + user("rotation.json").string() +
                        " could not be read; no rotation is used\n");
}

TEST_F(SettingsLayers, ADefaultsFileThatCannotBeReadGivesTheBuiltInValueWithOneLine) {
  // Well-formed JSON, but without selected_uri; that is enough for the file to count as one that
  // could not be read.
  temp.write("site/velune/config.json", R"({"custom_sources":[]})");
  temp.write("vendor/velune/config.json", kVendorConfig);
  std::string errors;
  const SettingsInputs inputs = read_capturing(errors);
  // The search stops at the first file found, not the first usable one, so vendor's intact file is
  // not tried.
  EXPECT_EQ(inputs.config.value, StoredConfig{});
  // Unlike a user's broken file, which stays named as the source, a broken defaults file leaves
  // the source unset.
  EXPECT_EQ(inputs.config.source, SettingSource{});
  EXPECT_EQ(errors, "velune: " + site("config.json").string() +
                        " could not be read; the built-in settings are used\n");
}

}  // namespace
}  // namespace velune
