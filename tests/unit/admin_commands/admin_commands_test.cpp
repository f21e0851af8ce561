// The admin's commands: the report of the settings in effect with their
// sources, and the check of policy files with its lines and status.
#include <gtest/gtest.h>
#include <unistd.h>

#include <sstream>

#include "admin_commands/check_policy.h"
#include "admin_commands/policy_report.h"
#include "support/temp_dir.h"

namespace velune {
namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

const fs::path kFolder = "/etc/velune/policies/managed";

// Builds the reading of an accepted file, with no reason given. The name is joined to kFolder, so
// the report can list the file by name alone and still give the full path in its "from the policy
// file" lines.
PolicyFileReading in_force(const std::string& name, Policy policy,
                           std::vector<std::string> unknown = {}) {
  return {kFolder / name, PolicyVerdict::in_force, {}, std::move(policy), std::move(unknown)};
}

// Runs the inputs through combine_settings and then write_policy_report, so a failed comparison
// can come from the merging as well as from the wording.
std::string report_of(const SettingsInputs& inputs) {
  std::ostringstream out;
  write_policy_report(combine_settings(inputs), out);
  return out.str();
}

// Both accepted files set selected_uri, so the later 50-site.json wins, while allow_user_sources
// is set in 10-vendor.json alone and stays in effect beside the site's values.
TEST(PolicyReport, ListsEachSettingWithItsSourceAndEveryFileWithItsVerdict) {
  Policy vendor;
  vendor.selected_uri = "screensavers/default/index.html";
  vendor.allow_user_sources = false;
  Policy site;
  site.selected_uri = "https://board.example/";
  site.custom_sources = std::vector<Source>{{"https://board.example/", "Board"}};
  site.remote_rotation = RemoteRotation{"http://lists.example/wall.json", 10, "RWQkey"};
  PolicyFolderReading folder{kFolder, true, std::nullopt, {}};
  // The order of this list decides which file is the last to set a member. The ignored and the
  // refused file carry empty policies: they show up with verdict and reason but supply no setting.
  folder.files = {in_force("10-vendor.json", vendor),
                  {kFolder / "20-local.json",
                   PolicyVerdict::ignored,
                   "its group or others may write it (mode 0666)",
                   {},
                   {}},
                  {kFolder / "30-bad.json",
                   PolicyVerdict::refused,
                   "not valid JSON (line 2, column 1)",
                   {},
                   {}},
                  in_force("50-site.json", site, {"selectd_uri"})};
  const SettingSource user{SettingOrigin::user_file, "/home/me/.config/velune/config.json", {}};
  const SettingSource defaults{SettingOrigin::defaults_file, "/etc/xdg/velune/rotation.json", {}};
  // mine.example is listed only among the user's own sources, board.example among the
  // organisation's. With allow_user_sources false the first page drops out and the second keeps
  // its 10 seconds.
  const Rotation rotation{true,
                          RotationOrder::listed,
                          RotationMonitors::same,
                          {{"https://mine.example/", 30}, {"https://board.example/", 10}}};
  // The user's list goes in with one entry and comes out as [], and the source named is then the
  // file that forbids it, not the user's file.
  EXPECT_EQ(
      report_of({{{{{"https://mine.example/", "Mine"}}, ""}, user}, {rotation, defaults}, folder}),
      R"(Policy folder /etc/velune/policies/managed:
  10-vendor.json: in force
  20-local.json: ignored: its group or others may write it (mode 0666)
  30-bad.json: refused: not valid JSON (line 2, column 1)
  50-site.json: in force; unknown members skipped: "selectd_uri"
Set in more than one policy file (the last wins):
  selected_uri: 10-vendor.json, 50-site.json
Settings in effect:
  selected_uri: "https://board.example/"
    from the policy file /etc/velune/policies/managed/50-site.json
  custom_sources (the user's own): []
    from the policy file /etc/velune/policies/managed/10-vendor.json
  custom_sources (the organisation's): [{"uri":"https://board.example/","name":"Board"}]
    from the policy file /etc/velune/policies/managed/50-site.json
  allow_user_sources: false
    from the policy file /etc/velune/policies/managed/10-vendor.json
  rotation: {"enabled":true,"order":"listed","monitors":"same","pages":[{"uri":"https://board.example/","seconds":10,"zoom":100}]}
    from the defaults file /etc/xdg/velune/rotation.json, less the user's own sources (allow_user_sources in /etc/velune/policies/managed/10-vendor.json)
  remote_rotation: {"url":"http://lists.example/wall.json","minutes":10,"public_key":"RWQkey"}
    from the policy file /etc/velune/policies/managed/50-site.json
)");
}

TEST(PolicyReport, SaysWhenThereIsNoPolicyOrTheFolderIsIgnored) {
  // Shared by the three cases below: none of them supplies a setting, so only the folder's line
  // may differ.
  const std::string settings = R"(Settings in effect:
  selected_uri: ""
    built in
  custom_sources (the user's own): []
    built in
  custom_sources (the organisation's): []
    built in
  allow_user_sources: true
    built in
  rotation: {"enabled":false,"order":"listed","monitors":"same","pages":[]}
    built in
  remote_rotation: none
    built in
)";
  // The second member tells whether the folder exists: false gives "no such folder" here, while
  // true with an empty file list gives "no policy files" in the next case.
  EXPECT_EQ(
      report_of({{}, {}, {kFolder, false, std::nullopt, {}}}),
      "Policy folder /etc/velune/policies/managed: none (there is no such folder)\n" + settings);
  EXPECT_EQ(report_of({{}, {}, {kFolder, true, std::nullopt, {}}}),
            "Policy folder /etc/velune/policies/managed: no policy files\n" + settings);
  EXPECT_EQ(
      report_of(
          {{}, {}, {kFolder, true, "/etc/velune: it is owned by user 1000, not by root", {}}}),
      "Policy folder /etc/velune/policies/managed: ignored, so no setting is locked: "
      "/etc/velune: it is owned by user 1000, not by root\n" +
          settings);
}

TEST(CheckPolicy, AcceptsOnlyWhenEveryFileIsAcceptedWithOneLineEach) {
  // The files belong to the user who runs the test, so without root the ownership rule would
  // refuse even the good ones.
  if (::geteuid() != 0) GTEST_SKIP() << "the trust rules ask for files of root's";
  const TempDir temp;
  const fs::path good = temp.write("good.json", R"({"selected_uri":"https://board.example/"})");
  const fs::path typo = temp.write("typo.json", R"({"selectd_uri":"https://board.example/"})");
  // Well-formed JSON with a value of the wrong type. The brace is column 1, the quoted name takes
  // 2 to 21 and the colon 22, so the value starts at the column 23 that the message must name.
  const fs::path bad = temp.write("bad.json", R"({"allow_user_sources":"no"})");
  const fs::path not_a_key = temp.write(
      "not-a-key.json",
      R"({"remote_rotation":{"url":"https://lists.example/a.json","public_key":"RWQkey"}})");
  const fs::path open = temp.write("open.json", "{}");
  // Replaces the whole mode after the write, so the umask cannot take away the write bits that the
  // refusal depends on.
  fs::permissions(open, fs::perms(0666));
  struct Case {
    const char* name;
    std::vector<std::string> files;
    int status;
    std::string out;
    std::string err;
  };
  // Accepted lines belong in out, warnings and refusals in err. In the third case the check must
  // go on past both refusals and report good.json once for each time it is given; a refusal makes
  // the status 1, a warning leaves it 0.
  const Case cases[] = {
      {"one good file", {good}, 0, good.string() + ": accepted\n", ""},
      {"an unknown member is a warning only",
       {typo},
       0,
       typo.string() + ": accepted\n",
       "velune: " + typo.string() + ": warning: unknown members are skipped: \"selectd_uri\"\n"},
      {"one refusal among good files",
       {good, bad, open, good},
       1,
       good.string() + ": accepted\n" + good.string() + ": accepted\n",
       "velune: " + bad.string() +
           ": \"allow_user_sources\" is not true or false (line 1, column 23)\n"
           "velune: " +
           open.string() + ": its group or others may write it (mode 0666)\n"},
      {"a public key that is no minisign key",
       {not_a_key},
       1,
       "",
       "velune: " + not_a_key.string() +
           ": \"remote_rotation\": public_key is not a minisign public key\n"},
  };
  for (const Case& item : cases) {
    SCOPED_TRACE(item.name);
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(run_check_policy(item.files, out, err), item.status);
    EXPECT_EQ(out.str(), item.out);
    EXPECT_EQ(err.str(), item.err);
  }
}

}  // namespace
}  // namespace velune
