// The admin's commands of the real program, without a display: checking
// policy files before they are rolled out (statuses and lines), and the
// settings in effect with their sources, read from the real policy folder.
#include <gtest/gtest.h>

#include "harness/process.h"
#include "support/managed_policy_folder.h"

#ifndef VELUNE_PROGRAM
#error "VELUNE_PROGRAM must name the velune program"
#endif

namespace velune::e2e {
namespace {

namespace fs = std::filesystem;
using testing_support::ManagedPolicyFolder;

// The valid content used wherever content is not what is being tested, so a refusal of such a file
// can only come from its mode or its name.
constexpr const char* kGood = R"({"selected_uri": "https://board.example/"})";

// Each run() starts a fresh process and leaves it in `program`, where the test then reads its
// output. Two places feed the program: the scratch directory `files`, for the user's and the
// defaults files, and the managed policy folder at its real path.
class AdminCommandTest : public testing::Test {
 protected:
  void SetUp() override {
    // GTEST_SKIP returns from SetUp and the test body is not run, so no test meets a null
    // `policies`.
    if (!ManagedPolicyFolder::available()) GTEST_SKIP() << "the policy folder needs root";
    policies = std::make_unique<ManagedPolicyFolder>();
  }

  // Runs velune with the arguments and no display at all; its status.
  ExitStatus run(std::vector<std::string> arguments,
                 std::map<std::string, std::string> environment = {}) {
    // Assigned after the caller's map is taken, so these four entries win over any the caller
    // passes under the same names.
    environment["DISPLAY"] = "";
    environment["WAYLAND_DISPLAY"] = "";
    // Both configuration roots point into the scratch directory, so the account's own settings
    // cannot change a result. A test seeds them by writing home/velune/... for the user and
    // xdg/velune/... for the defaults.
    environment["XDG_CONFIG_HOME"] = (files.path() / "home").string();
    environment["XDG_CONFIG_DIRS"] = (files.path() / "xdg").string();
    // The previous process object is replaced here. A test must read one run's output before it
    // calls run() again.
    program = std::make_unique<Process>(
        ProcessSpec{VELUNE_PROGRAM, std::move(arguments), std::move(environment)});
    return program->wait_for_exit().value_or(ExitStatus{});
  }

  fs::path write(const std::string& relative, std::string_view text, fs::perms mode) const {
    // The mode is set explicitly after the write, so the umask has no say in it: 0666 really is
    // 0666 on disk.
    const fs::path file = files.write(relative, text);
    fs::permissions(file, mode);
    return file;
  }

  // Members are destroyed in reverse order: the process first, then the policy folder, then the
  // scratch directory the process was pointed at.
  TempDir files{"velune-admin"};
  std::unique_ptr<ManagedPolicyFolder> policies;
  std::unique_ptr<Process> program;
};

TEST_F(AdminCommandTest, CheckPolicyAcceptsOnlyWhatTheProgramWouldUse) {
  // Where a deployment tool keeps its copy before the check: its own name.
  const std::string staged = write("ansible-tmp/source", kGood, fs::perms(0600)).string();
  // Valid content again. Outside the folder 0600 is accepted and 0666 is not: being writable by
  // others matters there, being unreadable to them does not.
  const std::string open = write("open.json", kGood, fs::perms(0666)).string();
  // The expected message names column 21, the brace that opens the inner object: the outer brace
  // is column 1, the quoted key takes 2 to 18, the colon 19 and the space 20.
  const std::string http =
      write("http.json", R"({"remote_rotation": {"url": "http://lists.example/a.json"}})",
            fs::perms(0644))
          .string();
  const std::string missing = (files.path() / "missing.json").string();
  const std::string site = policies->write("50-site.json", kGood).string();
  // The same mode as the staged copy, but inside the folder, where users' runs have to read the
  // file, so here it is refused.
  const std::string secret = policies->write("60-secret.json", kGood, fs::perms(0600)).string();
  const std::string notes = policies->write("notes.txt", kGood).string();
  struct Case {
    const char* name;
    std::vector<std::string> files;
    ExitStatus status;
    std::string out;
    std::string err;
  };
  // Accepted files are listed on standard output and refusals on standard error. The status is 0
  // when every file passes, 1 when one is refused and 2 when none is named. In the mixed case the
  // refused file stands in the middle, which shows that checking goes on after a refusal.
  const Case cases[] = {
      {"a deployment tool's copy", {staged}, exited_with(0), staged + ": accepted\n", ""},
      {"a file in the folder", {site}, exited_with(0), site + ": accepted\n", ""},
      {"one refusal among accepted files",
       {site, open, staged},
       exited_with(1),
       site + ": accepted\n" + staged + ": accepted\n",
       "velune: " + open + ": its group or others may write it (mode 0666)\n"},
      {"an http: list without a key",
       {http},
       exited_with(1),
       "",
       "velune: " + http +
           ": \"remote_rotation\": an http: address needs \"public_key\" (use https:, or sign "
           "the list) (line 1, column 21)\n"},
      {"no such file",
       {missing},
       exited_with(1),
       "",
       "velune: " + missing + ": there is no such file\n"},
      {"users could not read it in the folder",
       {secret},
       exited_with(1),
       "",
       "velune: " + secret + ": others may not read it, so users' runs cannot\n"},
      {"a name the folder does not read",
       {notes},
       exited_with(1),
       "",
       "velune: " + notes + ": its name does not end in .json, so it is not read there\n"},
      {"no file named",
       {},
       exited_with(2),
       "",
       "velune: --check-policy needs the files to check: velune --check-policy <file>...\n"},
  };
  for (const Case& item : cases) {
    SCOPED_TRACE(item.name);
    std::vector<std::string> arguments{"--check-policy"};
    arguments.insert(arguments.end(), item.files.begin(), item.files.end());
    // run() has to come first: it sets the `program` whose output the next two lines read.
    EXPECT_EQ(run(arguments), item.status);
    EXPECT_EQ(program->standard_output(), item.out);
    EXPECT_EQ(program->standard_error(), item.err);
  }
}

TEST_F(AdminCommandTest, PolicyReportsEachSettingWithItsSourceAndEveryFile) {
  const std::string user_config = (files.path() / "home/velune/config.json").string();
  // The policy files override this selection in the first report. It comes back in the second,
  // once the folder is ignored.
  files.write("home/velune/config.json",
              R"({"custom_sources": [{"uri": "https://mine.example/", "name": "Mine"}],
                  "selected_uri": "https://mine.example/"})");
  const std::string defaults_rotation = (files.path() / "xdg/velune/rotation.json").string();
  // Order, monitors and zoom are left out on purpose: the report shows them filled in as "listed",
  // "same" and 100.
  files.write("xdg/velune/rotation.json",
              R"({"enabled": true, "pages": [{"uri": "https://board.example/", "seconds": 60}]})");
  // Both this file and 50-site.json set selected_uri, and the later name wins. Only this one sets
  // allow_user_sources in a usable file, so that value stands with this file as its source.
  policies->write(
      "10-vendor.json",
      R"({"selected_uri": "screensavers/default/index.html", "allow_user_sources": true})");
  policies->write("50-site.json", R"({"selected_uri": "https://board.example/",
    "custom_sources": [{"uri": "https://board.example/", "name": "Board"}],
    "remote_rotation": {"url": "https://lists.example/{hostname}.json", "minutes": 10}})");
  // Its name sorts after 50-site.json, so its selection would win if the file counted. The report
  // must still show the board's address, and must not list this file among those that set
  // selected_uri.
  policies->write("60-open.json", R"({"selected_uri": "https://elsewhere.example/"})",
                  fs::perms(0666));
  policies->write("70-broken.json", "{\"allow_user_sources\": false,\n");
  const std::string folder = policies->path().string();

  ASSERT_EQ(run({"--policy"}), exited_with(0)) << program->standard_error();
  // The whole report is compared, so wording, order and spacing are all fixed here. The {hostname}
  // in the list's address is shown as written, and the user's sources are kept apart from the
  // organisation's.
  EXPECT_EQ(program->standard_output(), R"(Policy folder /etc/velune/policies/managed:
  10-vendor.json: in force
  50-site.json: in force
  60-open.json: ignored: its group or others may write it (mode 0666)
  70-broken.json: refused: not valid JSON (line 2, column 1)
Set in more than one policy file (the last wins):
  selected_uri: 10-vendor.json, 50-site.json
Settings in effect:
  selected_uri: "https://board.example/"
    from the policy file /etc/velune/policies/managed/50-site.json
  custom_sources (the user's own): [{"uri":"https://mine.example/","name":"Mine"}]
    from the user's file )" + user_config + R"(
  custom_sources (the organisation's): [{"uri":"https://board.example/","name":"Board"}]
    from the policy file /etc/velune/policies/managed/50-site.json
  allow_user_sources: true
    from the policy file /etc/velune/policies/managed/10-vendor.json
  rotation: {"enabled":true,"order":"listed","monitors":"same","pages":[{"uri":"https://board.example/","seconds":60,"zoom":100}]}
    from the defaults file )" + defaults_rotation +
                                            R"(
  remote_rotation: {"url":"https://lists.example/{hostname}.json","minutes":10}
    from the policy file /etc/velune/policies/managed/50-site.json
)");
  // The report holds the files' verdicts; nothing else is said.
  EXPECT_EQ(program->standard_error(), "");

  // A folder that others may write locks nothing.
  fs::permissions(folder, fs::perms(0777));
  // Only the folder's mode has changed since the first report; the files are the same. The status
  // stays 0.
  ASSERT_EQ(run({"--policy"}), exited_with(0));
  const std::string report = program->standard_output();
  // The per-file verdicts are gone and the user's own selection is in effect again. Only the start
  // of the report is compared.
  EXPECT_TRUE(
      report.starts_with("Policy folder /etc/velune/policies/managed: ignored, so no "
                         "setting is locked: its group or others may write it (mode "
                         "0777)\nSettings in effect:\n  selected_uri: "
                         "\"https://mine.example/\"\n    from the user's file "))
      << report;
  // Puts back a mode that only the owner may write before the fixture goes.
  fs::permissions(folder, fs::perms(0755));
}

}  // namespace
}  // namespace velune::e2e
