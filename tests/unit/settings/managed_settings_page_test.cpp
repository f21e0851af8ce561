// What the configuration page is told of the organisation's policies, and
// what a save writes of what the page sends back: never a locked value, so
// the user's own choice comes back when the policy goes.
#include <gtest/gtest.h>

#include "settings/managed_view.h"
#include "settings/own_settings_save.h"

namespace velune {
namespace {

namespace fs = std::filesystem;

// No such folder is needed on disk: the readings are built in memory, and this path only has to
// match the "file" values in the expected page text.
const fs::path kFolder = "/etc/velune/policies/managed";
const Source kMine{"https://mine.example/", "Mine"};
const Source kOther{"https://other.example/", "Other"};
const Source kBoard{"https://board.example/", "Board"};
const std::string kBuiltin = "screensavers/default/index.html";
// Two sources with the first one selected. Saves under a policy are compared with these values,
// since they are what must survive a lock.
const StoredConfig kOwnConfig{{kMine, kOther}, kMine.uri};
// Mixes a page of the user's with the built-in one, so a policy against user sources hides the
// first and leaves the second.
const Rotation kOwnRotation{
    true, RotationOrder::listed, RotationMonitors::same, {{kMine.uri, 30}, {kBuiltin, 20}}};

// The settings in effect for the user's own files under these policy files.
EffectiveSettings under(const std::vector<std::pair<std::string, Policy>>& policies) {
  // Describes a folder that is present and has no problem, with each given policy already in
  // force. The order of the argument is the order of the files, so a later entry overrides an
  // earlier one.
  PolicyFolderReading folder{kFolder, true, std::nullopt, {}};
  for (const auto& [name, policy] : policies) {
    folder.files.push_back({kFolder / name, PolicyVerdict::in_force, {}, policy, {}});
  }
  const SettingSource user{SettingOrigin::user_file, "/home/me/.config/velune/config.json", {}};
  return combine_settings({{kOwnConfig, user}, {kOwnRotation, user}, folder});
}

Policy locking_selection() {
  Policy policy;
  policy.selected_uri = kBoard.uri;
  policy.custom_sources = std::vector<Source>{kBoard};
  return policy;
}
// Also names a source of the organisation, so that something can still be chosen when the user's
// own sources are off.
Policy without_user_sources() {
  Policy policy;
  policy.allow_user_sources = false;
  policy.custom_sources = std::vector<Source>{kBoard};
  return policy;
}
Policy locking_rotation() {
  Policy policy;
  policy.rotation =
      Rotation{true, RotationOrder::listed, RotationMonitors::same, {{kBoard.uri, 0}}};
  return policy;
}

// Locks are listed by member, not by file: 50-site.json comes before 10-vendor.json. Both files
// set custom_sources, and the lock names 50-site.json, the later one. The quotation marks in the
// last file name must be escaped in the path and in the bare name alike.
TEST(ManagedPageText, NamesEachLockedMemberWithItsFile) {
  EXPECT_EQ(managed_page_text(under({})),
            R"({"locks":[],"organisation_sources":[],"user_sources_allowed":true})");
  Policy remote;
  remote.remote_rotation = RemoteRotation{"https://lists.example/a.json", 5, {}};
  EXPECT_EQ(
      managed_page_text(under({{"10-vendor.json", without_user_sources()},
                               {"50-site.json", locking_selection()},
                               {"90-\"host\".json", remote}})),
      R"({"locks":[)"
      R"({"member":"selected_uri","file":"/etc/velune/policies/managed/50-site.json","file_name":"50-site.json"},)"
      R"({"member":"custom_sources","file":"/etc/velune/policies/managed/50-site.json","file_name":"50-site.json"},)"
      R"({"member":"allow_user_sources","file":"/etc/velune/policies/managed/10-vendor.json","file_name":"10-vendor.json"},)"
      R"({"member":"remote_rotation","file":"/etc/velune/policies/managed/90-\"host\".json","file_name":"90-\"host\".json"}],)"
      R"("organisation_sources":[{"uri":"https://board.example/","name":"Board"}],)"
      R"("user_sources_allowed":false})");
}

// Each case sends what the page would return and compares it with what may be written. The user's
// stored settings are kOwnConfig throughout the table.
TEST(ConfigToSave, WritesOnlyWhatIsTheUsersToChoose) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, Policy>> policies;
    StoredConfig sent;
    StoredConfig saved;
  };
  // In the second case the page returns the locked selection, kBoard, and the save puts back kMine
  // from the stored file, while the shortened source list is accepted. In the last two cases the
  // user's sources were not allowed, so the empty list sent is no deletion and both stored sources
  // stay. There the selection is not locked, so an empty one keeps kMine and kBoard is taken as a
  // real choice.
  const Case cases[] = {
      {"no policy: what was sent", {}, {{kOther}, kBuiltin}, {{kOther}, kBuiltin}},
      {"a locked selection keeps the user's own",
       {{"50-site.json", locking_selection()}},
       {{kMine}, kBoard.uri},
       {{kMine}, kMine.uri}},
      {"the organisation's sources stay out of the user's list",
       {{"50-site.json", locking_selection()}},
       {{kBoard, kMine, kBoard}, kBoard.uri},
       {{kMine}, kMine.uri}},
      {"without user sources, the user's list and shown selection stay",
       {{"50-site.json", without_user_sources()}},
       {{}, ""},
       kOwnConfig},
      {"without user sources, a new choice is the user's",
       {{"50-site.json", without_user_sources()}},
       {{}, kBoard.uri},
       {{kMine, kOther}, kBoard.uri}},
  };
  for (const Case& item : cases) {
    SCOPED_TRACE(item.name);
    EXPECT_EQ(config_to_save(item.sent, under(item.policies)), item.saved);
  }
  // A source of the user's own that the organisation lists too is kept.
  const StoredConfig own_board{{kBoard}, ""};
  // Built by hand because under() starts from kOwnConfig, which does not hold kBoard. The policy
  // is the one from the third case above, where kBoard was dropped; here it stays because the
  // user's stored list already had it.
  PolicyFolderReading folder{kFolder, true, std::nullopt, {}};
  folder.files.push_back(
      {kFolder / "50-site.json", PolicyVerdict::in_force, {}, locking_selection(), {}});
  const EffectiveSettings both = combine_settings({{own_board, {}}, {}, folder});
  EXPECT_EQ(config_to_save({{kBoard, kMine}, ""}, both), (StoredConfig{{kBoard, kMine}, ""}));
}

TEST(RotationToSave, IsNothingWhileLockedAndKeepsPagesThePageCouldNotShow) {
  const Rotation sent{false, RotationOrder::shuffled, RotationMonitors::each, {{kBoard.uri, 9}}};
  // Without a policy the sent pages replace the stored ones entirely. The user's two earlier pages
  // are not added back, because the page could show them and their absence means removal.
  EXPECT_EQ(rotation_to_save(sent, under({})), sent);
  // std::nullopt tells the caller that there is nothing to write, which is not the same as writing
  // the old rotation again.
  EXPECT_EQ(rotation_to_save(sent, under({{"50-site.json", locking_rotation()}})), std::nullopt);
  // The page was shown the built-in page alone; the user's own one comes
  // back when the policy goes.
  const EffectiveSettings narrowed = under({{"50-site.json", without_user_sources()}});
  // Confirms the premise first: of the two stored pages only the built-in one was shown.
  ASSERT_EQ(narrowed.rotation.pages, (std::vector<RotationPage>{{kBuiltin, 20}}));
  // Only hidden pages are restored, after those that were sent. kMine with its 30 seconds was
  // hidden and comes back last, while the built-in page was shown, is missing from what was sent,
  // and so stays removed.
  EXPECT_EQ(rotation_to_save(sent, narrowed), (Rotation{false,
                                                        RotationOrder::shuffled,
                                                        RotationMonitors::each,
                                                        {{kBoard.uri, 9}, {kMine.uri, 30}}}));
}

}  // namespace
}  // namespace velune
