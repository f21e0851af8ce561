// Which policy files and folders are trusted: only their owner (root for
// the program) may have written them, and only a regular file or a real
// folder counts.
#include "settings/policy_trust.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "support/case_name.h"

namespace velune {
namespace {

// One set of facts, mode and owner, with the answers of both checks. The same facts go to the file
// check and the folder check, so a row that passes one must name the other's complaint; an empty
// list means no problem.
struct TrustCase {
  std::string_view name;
  FileFacts facts;
  std::vector<std::string> file_problems;
  std::vector<std::string> folder_problems;
};

class PolicyTrust : public testing::TestWithParam<TrustCase> {};

// The second argument is the user ID whose ownership is accepted; 0 is root.
TEST_P(PolicyTrust, NamesEachProblem) {
  EXPECT_EQ(policy_file_problems(GetParam().facts, 0), GetParam().file_problems);
  EXPECT_EQ(policy_folder_problems(GetParam().facts, 0), GetParam().folder_problems);
}

// The folder check's whole answer for the regular files in the table, whatever their owner or
// mode.
const std::string kNotAFolder = "it is a regular file, not a folder";

// A wrong kind ends the check: the folder with mode 0777 and owner 1000 gets one problem as a
// file, but owner and then mode as a folder. The write test concerns the group and others bits,
// 022: 0664 has 020 set and 04646 has 002. The message shows four octal digits, so set-user-ID and
// sticky bits appear, and a sticky bit does not excuse a folder that others may write.
INSTANTIATE_TEST_SUITE_P(
    Cases, PolicyTrust,
    testing::Values(
        TrustCase{
            "a file of root's that only root may write", {S_IFREG | 0644, 0}, {}, {kNotAFolder}},
        TrustCase{"read by root alone", {S_IFREG | 0600, 0}, {}, {kNotAFolder}},
        TrustCase{
            "a folder of root's", {S_IFDIR | 0755, 0}, {"it is a folder, not a regular file"}, {}},
        TrustCase{"another owner",
                  {S_IFREG | 0644, 1000},
                  {"it is owned by user 1000, not by root"},
                  {kNotAFolder}},
        TrustCase{"the group may write",
                  {S_IFREG | 0664, 0},
                  {"its group or others may write it (mode 0664)"},
                  {kNotAFolder}},
        TrustCase{"others may write, set-user-ID shown in the mode",
                  {S_IFREG | 04646, 0},
                  {"its group or others may write it (mode 4646)"},
                  {kNotAFolder}},
        TrustCase{"every problem at once",
                  {S_IFDIR | 0777, 1000},
                  {"it is a folder, not a regular file"},
                  {"it is owned by user 1000, not by root",
                   "its group or others may write it (mode 0777)"}},
        TrustCase{"a sticky folder anyone may write",
                  {S_IFDIR | 01777, 0},
                  {"it is a folder, not a regular file"},
                  {"its group or others may write it (mode 1777)"}},
        // A link's own owner and mode say nothing of what it leads to.
        TrustCase{"a symbolic link of root's",
                  {S_IFLNK | 0777, 0},
                  {"it is a symbolic link, not a regular file"},
                  {"it is a symbolic link, not a folder"}},
        TrustCase{"a FIFO",
                  {S_IFIFO | 0644, 0},
                  {"it is a FIFO, not a regular file"},
                  {"it is a FIFO, not a folder"}},
        TrustCase{"a device",
                  {S_IFCHR | 0644, 0},
                  {"it is a character device, not a regular file"},
                  {"it is a character device, not a folder"}}),
    testing_support::NameOfCase());

// Root has no special standing: with 1000 as the accepted owner, a file of root's is refused. The
// message names user 0 as root and others by number.
TEST(PolicyTrustOwner, IsTheOneTheCallerTrusts) {
  EXPECT_EQ(policy_file_problems({S_IFREG | 0644, 1000}, 1000), std::vector<std::string>{});
  EXPECT_EQ(policy_file_problems({S_IFREG | 0644, 0}, 1000),
            std::vector<std::string>{"it is owned by root, not by user 1000"});
}

}  // namespace
}  // namespace velune
