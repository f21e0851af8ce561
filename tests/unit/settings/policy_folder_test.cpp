// The policy files of a folder as the program reads them: which files it
// reads, in which order, which it ignores or refuses and why, and how the
// files in force combine; and the same checks for a single file, as an
// admin runs them before rolling a file out.
#include "settings/policy_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "settings/policy_in_force.h"
#include "support/temp_dir.h"

namespace velune {
namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

// The part of a file's reading that most tests compare. Leaving out the parsed policy and the
// unknown members keeps the expected lists short.
struct Seen {
  std::string name;
  PolicyVerdict verdict;
  std::string reason;
  bool operator==(const Seen&) const = default;
};

// GoogleTest finds this function through the namespace of Seen, so it must stay in the same one.
// The verdict is printed as its number.
void PrintTo(const Seen& seen, std::ostream* out) {
  *out << seen.name << " " << static_cast<int>(seen.verdict) << " " << seen.reason;
}

// Keeps the order of the reading, so comparing the result checks the sorting too. Only the file
// name is taken, because the temporary folder's path differs from run to run.
std::vector<Seen> seen_in(const PolicyFolderReading& reading) {
  std::vector<Seen> seen;
  for (const PolicyFileReading& file : reading.files) {
    seen.push_back({file.path.filename().string(), file.verdict, file.reason});
  }
  return seen;
}

class PolicyFolder : public testing::Test {
 protected:
  // This form of create_directory takes the new folder's permissions from the temporary folder
  // instead of asking for the default ones, which matters because the folder's own mode is among
  // the things checked.
  PolicyFolder() { fs::create_directory(folder, temp.path()); }

  // The mode is set after writing, so it is exact whatever the umask of the test run. The default
  // 0644 gives write access to the owner alone and passes the check.
  fs::path write(const std::string& name, std::string_view text, fs::perms mode = fs::perms(0644)) {
    const fs::path file = temp.write(fs::path("managed") / name, text);
    fs::permissions(file, mode);
    return file;
  }
  // Passes the effective user as the expected owner, so files created by the test count as rightly
  // owned even when it does not run as root.
  PolicyFolderReading read() const { return read_policy_folder(folder, ::geteuid()); }

  // Must be declared before the folder below, whose initialiser calls temp.path(); members are
  // initialised in the order of their declaration.
  TempDir temp{"velune-policy"};
  fs::path folder = temp.path() / "managed";
};

TEST_F(PolicyFolder, ReadsItsJsonFilesInTheByteOrderOfTheirNames) {
  // Not a natural order: "10" before "9", capitals before small letters,
  // a non-ASCII name last.
  for (const char* name : {"9.json", "10.json", "b.json", "B.json", "\xC3\xA9.json", "0.json"}) {
    // An empty object is a valid policy that sets nothing, so these files are in force and only
    // their order matters. By first byte, "1" (0x31) precedes "9" (0x39), "B" (0x42) precedes "b"
    // (0x62), and 0xC3 follows all ASCII.
    write(name, "{}");
  }
  // Never read: other names, hidden files (a deployment tool's temporary
  // copy), an editor's backup.
  write("notes.txt", "not a policy");
  // The text is cut off on purpose: if one of these files were read, it would appear as refused.
  // They must be missing from the result altogether, not listed as ignored.
  write(".ansible_tmp1234-50-site.json", "{\"selected_uri\":");
  write("50-site.json~", "{\"selected_uri\":");
  write(".json", "{\"selected_uri\":");
  const std::vector<Seen> expected{
      {"0.json", PolicyVerdict::in_force, ""}, {"10.json", PolicyVerdict::in_force, ""},
      {"9.json", PolicyVerdict::in_force, ""}, {"B.json", PolicyVerdict::in_force, ""},
      {"b.json", PolicyVerdict::in_force, ""}, {"\xC3\xA9.json", PolicyVerdict::in_force, ""}};
  const PolicyFolderReading reading = read();
  EXPECT_TRUE(reading.present);
  EXPECT_FALSE(reading.folder_problem);
  EXPECT_EQ(seen_in(reading), expected);
}

// The two verdicts have different causes. A file is ignored for what it is or who may write it,
// and refused when its content cannot be read as a policy. Neither stops the files after it.
TEST_F(PolicyFolder, IgnoresWhatItCannotTrustRefusesWhatItCannotReadAndAppliesTheRest) {
  write("10-vendor.json",
        R"({"selected_uri":"https://vendor.example/","allow_user_sources":true})");
  // Any write permission beyond the owner's is enough: 0666 has it for group and others, and 0620
  // below for the group alone.
  write("20-writable.json", R"({"allow_user_sources":false})", fs::perms(0666));
  write("30-group.json", R"({"allow_user_sources":false})", fs::perms(0620));
  // The position points at the faulty value: the 7 is the 44th character of the line. The valid
  // first member must not take effect either, which the combined policy shows further down.
  write("40-broken.json", R"({"allow_user_sources":false,"selected_uri":7})");
  write("50-site.json", R"({"selected_uri":"https://site.example/","note":1})");
  // The link leads to a file that is itself in force, so the link alone is the reason for ignoring
  // it.
  fs::create_symlink("50-site.json", folder / "60-link.json");
  fs::create_directory(folder / "70-folder.json");
  ASSERT_EQ(::mkfifo((folder / "80-fifo.json").c_str(), 0644), 0);
  write("90-empty.json", "");

  const PolicyFolderReading reading = read();
  const std::vector<Seen> expected{
      {"10-vendor.json", PolicyVerdict::in_force, ""},
      {"20-writable.json", PolicyVerdict::ignored, "its group or others may write it (mode 0666)"},
      {"30-group.json", PolicyVerdict::ignored, "its group or others may write it (mode 0620)"},
      {"40-broken.json", PolicyVerdict::refused,
       "\"selected_uri\" is not a text (line 1, column 44)"},
      {"50-site.json", PolicyVerdict::in_force, ""},
      {"60-link.json", PolicyVerdict::ignored, "it is a symbolic link, not a regular file"},
      {"70-folder.json", PolicyVerdict::ignored, "it is a folder, not a regular file"},
      {"80-fifo.json", PolicyVerdict::ignored, "it is a FIFO, not a regular file"},
      {"90-empty.json", PolicyVerdict::refused, "not a JSON object (line 1, column 1)"}};
  EXPECT_EQ(seen_in(reading), expected);
  // Entry 4 is 50-site.json. Its unknown member "note" is reported, but the file stays in force.
  EXPECT_EQ(reading.files[4].unknown_members, std::vector<std::string>{"note"});

  // One line each for what is not in force, naming the file and why.
  const std::vector<std::string> lines = policy_problem_lines(reading);
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[0], "velune: the policy file " + (folder / "20-writable.json").string() +
                          " is ignored: its group or others may write it (mode 0666)");
  EXPECT_EQ(lines[2], "velune: the policy file " + (folder / "40-broken.json").string() +
                          " is refused: \"selected_uri\" is not a text (line 1, column 44)");

  // The later file wins the selection; nothing of the refused file applies.
  const PolicyInForce in_force = combine_policies(reading.files);
  // Files combine member by member. 50-site.json overrides the selection but does not mention
  // allow_user_sources, so the true from 10-vendor.json remains; the false in the ignored and
  // refused files in between has no effect.
  EXPECT_EQ(in_force.policy.selected_uri, "https://site.example/");
  EXPECT_EQ(in_force.policy.allow_user_sources, true);
  EXPECT_EQ(in_force.source_of(PolicyMember::selected_uri), folder / "50-site.json");
  EXPECT_EQ(in_force.source_of(PolicyMember::allow_user_sources), folder / "10-vendor.json");
  // The list for one member, here the selection, names each file in force that set it, in reading
  // order. Its last entry is the file that source_of returns.
  EXPECT_EQ(in_force.set_by[0],
            (std::vector<fs::path>{folder / "10-vendor.json", folder / "50-site.json"}));
  // A member that no file in force sets has no source, and an empty optional says so.
  EXPECT_FALSE(in_force.source_of(PolicyMember::rotation));
}

TEST_F(PolicyFolder, AFileOfAnotherOwnerIsIgnored) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
  const fs::path file = write("50-site.json", "{}");
  // A numeric id needs no such account on the machine. The expected owner is the effective user,
  // which is root once the skip above has been passed.
  ASSERT_EQ(::chown(file.c_str(), 1000, 1000), 0);
  EXPECT_EQ(seen_in(read()), (std::vector<Seen>{{"50-site.json", PolicyVerdict::ignored,
                                                 "it is owned by user 1000, not by root"}}));
}

TEST_F(PolicyFolder, AFolderItCannotTrustIsIgnoredWholeWithOneLine) {
  write("50-site.json", R"({"selected_uri":"https://site.example/"})");
  const fs::path link = temp.path() / "link";
  fs::create_directory_symlink(folder, link);
  // The folder behind the link is still in order at this point, so the only thing wrong is the
  // link itself.
  const PolicyFolderReading through_link = read_policy_folder(link, ::geteuid());
  EXPECT_EQ(through_link.folder_problem, "it is a symbolic link, not a folder");
  EXPECT_TRUE(through_link.files.empty());

  fs::permissions(folder, fs::perms(0777));
  const PolicyFolderReading writable = read();
  // The folder counts as present although nothing in it is used. That, together with the problem
  // text, sets it apart from a folder that does not exist.
  EXPECT_TRUE(writable.present);
  EXPECT_EQ(writable.folder_problem, "its group or others may write it (mode 0777)");
  EXPECT_TRUE(writable.files.empty());
  // The valid 50-site.json gets no line of its own: a problem with the folder is told once and its
  // files are not listed.
  EXPECT_EQ(policy_problem_lines(writable),
            std::vector<std::string>{"velune: the policy folder " + folder.string() +
                                     " is ignored, so no setting is locked: its group or others "
                                     "may write it (mode 0777)"});
}

// A missing folder is the ordinary state of a machine without policies, so it yields neither a
// problem nor a line to print.
TEST_F(PolicyFolder, NoFolderLocksNothingAndSaysNothing) {
  const PolicyFolderReading reading = read_policy_folder(temp.path() / "none", ::geteuid());
  EXPECT_FALSE(reading.present);
  EXPECT_FALSE(reading.folder_problem);
  EXPECT_TRUE(policy_problem_lines(reading).empty());
}

// Whoever may write a folder above the policy folder can put a folder of
// their own in its place.
TEST_F(PolicyFolder, TheFoldersAboveItMustBeTrustedToo) {
  // The owner asked for is 0 here, because these system folders belong to root whoever runs the
  // test. The temporary folders below are checked against the effective user instead.
  EXPECT_EQ(folder_path_problems("/usr/share/doc/velune-policy", 0), std::vector<std::string>{});
  const fs::path open = temp.path() / "open";
  fs::create_directories(open / "managed");
  fs::permissions(open, fs::perms(0777));
  // The managed folder itself was not opened up, only its parent. The problem must therefore be
  // found while going up the path, and its text starts with the parent's name.
  const std::vector<std::string> problems = folder_path_problems(open / "managed", ::geteuid());
  // Looks for this one line instead of comparing the whole list, because the folders above the
  // temporary one depend on the machine and may add problems of their own.
  EXPECT_NE(std::find(problems.begin(), problems.end(),
                      open.string() + ": its group or others may write it (mode 0777)"),
            problems.end())
      << testing::PrintToString(problems);
}

// What an admin checks before a file is put in place: the content, and
// what the program would make of the file inside the folder. A deployment
// tool's temporary copy has a name of its own, which does not count.
class CheckPolicyFile : public testing::Test {
 protected:
  void SetUp() override {
    // check_policy_file takes no owner, unlike read_policy_folder, so the test cannot pass its own
    // user instead. A skip in SetUp also keeps the test body from running.
    if (::geteuid() != 0) GTEST_SKIP() << "the trust rules ask for files of root's";
  }
  fs::path write(const std::string& name, std::string_view text, fs::perms mode = fs::perms(0600)) {
    const fs::path file = temp.write(name, text);
    fs::permissions(file, mode);
    return file;
  }
  TempDir temp{"velune-check"};
};

// Unlike the reading of a folder, this check has one negative verdict for both kinds of fault: a
// file that others may write is refused here, not ignored.
TEST_F(CheckPolicyFile, AcceptsOrRefusesWithEveryReason) {
  struct Case {
    const char* name;
    std::string text;
    fs::perms mode;
    PolicyVerdict verdict;
    std::string reason;
  };
  // The first name does not end in .json and is accepted all the same. In both.json the wrong mode
  // does not end the check: the content is read too, and the reasons are joined with "; ". Columns
  // point at the start of the member's value, so true is at column 13 of its line and the opening
  // brace of the remote rotation at column 20.
  const Case cases[] = {
      {"tmpx8d2k_source", R"({"selected_uri":"https://board.example/"})", fs::perms(0600),
       PolicyVerdict::in_force, ""},
      {"writable.json", R"({"selected_uri":"https://board.example/"})", fs::perms(0666),
       PolicyVerdict::refused, "its group or others may write it (mode 0666)"},
      {"both.json", R"({"rotation":true})", fs::perms(0664), PolicyVerdict::refused,
       "its group or others may write it (mode 0664); \"rotation\" is not a rotation as "
       "rotation.json holds one (line 1, column 13)"},
      {"http.json", R"({"remote_rotation":{"url":"http://l.example/x.json","minutes":5}})",
       fs::perms(0644), PolicyVerdict::refused,
       "\"remote_rotation\": an http: address needs \"public_key\" (use https:, or sign the "
       "list) (line 1, column 20)"},
  };
  for (const Case& item : cases) {
    SCOPED_TRACE(item.name);
    const PolicyFileReading reading = check_policy_file(write(item.name, item.text, item.mode));
    EXPECT_EQ(reading.verdict, item.verdict);
    EXPECT_EQ(reading.reason, item.reason);
  }
  const fs::path link = temp.path() / "link.json";
  // The target is a valid policy with mode 0600, so following the link would have given a good
  // verdict. The reason must come from the link itself.
  fs::create_symlink(write("target.json", "{}"), link);
  EXPECT_EQ(check_policy_file(link).reason, "it is a symbolic link, not a regular file");
  EXPECT_EQ(check_policy_file(temp.path() / "none.json").reason, "there is no such file");
  EXPECT_EQ(check_policy_file(temp.path()).reason, "it is a folder, not a regular file");
}

}  // namespace
}  // namespace velune
