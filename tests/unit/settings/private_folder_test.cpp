/*
 * Checks that make_private_folder() leaves a folder closed to the group and to others, whether it
 * has to create it or finds it with a wider mode, and that it answers with a text when it cannot.
 * Each table case prepares a scene in a fresh temporary folder, makes the call, and compares
 * either the resulting mode or a part of the text. Two separate tests cover a relative path and a
 * folder of another user.
 */
#include "settings/private_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>

#include "support/case_name.h"
#include "support/temp_dir.h"

namespace velune {
namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

// Follows links, so for a link to a folder this is the folder's mode. The mask keeps the
// permission bits and the sticky, setuid and setgid bits but drops the file type. A path that
// cannot be examined gives 0, which no ready case expects.
mode_t mode_of(const fs::path& path) {
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) return 0;
  return status.st_mode & 07777;
}

void make_folder(const fs::path& path, mode_t mode) {
  fs::create_directories(path);
  // The mode is set in a step of its own because the process's umask would take bits away from a
  // folder as it is created.
  chmod(path.c_str(), mode);
}

struct FolderCase {
  const char* description;
  // Prepares the scene below the test's folder.
  std::function<void(const TempDir&)> scene;
  const char* folder;   // relative to the test's folder
  const char* problem;  // part of the answer; nullptr when the folder is ready
  mode_t mode;          // the folder's mode afterwards (when ready)
};

class MakePrivateFolder : public testing::TestWithParam<FolderCase> {};

TEST_P(MakePrivateFolder, LeavesTheFolderForItsUserAlone) {
  const FolderCase& example = GetParam();
  const TempDir base("velune-private");
  // A known mode that is open to others, so that the last check can tell whether the call also
  // tightened the folder above.
  chmod(base.path().c_str(), 0755);
  example.scene(base);

  const auto problem = make_private_folder(base.path() / example.folder);

  if (example.problem == nullptr) {
    EXPECT_EQ(problem, std::nullopt);
    EXPECT_EQ(mode_of(base.path() / example.folder), example.mode);
  } else {
    ASSERT_TRUE(problem.has_value());
    EXPECT_NE(problem->find(example.problem), std::string::npos) << *problem;
  }
  // Folders above the missing ones are left as they were.
  EXPECT_EQ(mode_of(base.path()), 0755u);
}

const auto kNothing = [](const TempDir&) {};

// The scene of a folder "v" that is there already, with that mode.
std::function<void(const TempDir&)> folder_v_made_with(mode_t mode) {
  // The mode is captured by value, since the lambda runs long after this function has returned.
  return [mode](const TempDir& base) { make_folder(base.path() / "v", mode); };
}

// For a folder already there, the expected mode is the old one less the group's and others' bits:
// 0750 becomes 0700, 0555 becomes 0500, and 01777 becomes 01700 with the sticky bit kept.
INSTANTIATE_TEST_SUITE_P(
    Cases, MakePrivateFolder,
    testing::Values(
        FolderCase{"missing", kNothing, "velune", nullptr, 0700},
        FolderCase{"missing with its parents", kNothing, "share/local/velune", nullptr, 0700},
        FolderCase{"trailing slash", kNothing, "velune/", nullptr, 0700},
        FolderCase{"open to all", folder_v_made_with(0777), "v", nullptr, 0700},
        FolderCase{"readable by the group", folder_v_made_with(0750), "v", nullptr, 0700},
        FolderCase{"private already", folder_v_made_with(0700), "v", nullptr, 0700},
        // Taking away never adds: the owner's own bits stay as they were.
        FolderCase{"read-only for all", folder_v_made_with(0555), "v", nullptr, 0500},
        FolderCase{"sticky and open", folder_v_made_with(01777), "v", nullptr, 01700},
        FolderCase{"a link to a folder",
                   [](const TempDir& base) {
                     // The folder behind the link starts at 0755, so the expected 0700 shows that
                     // the call changed the target through the link.
                     make_folder(base.path() / "real", 0755);
                     fs::create_directory_symlink(base.path() / "real", base.path() / "v");
                   },
                   "v", nullptr, 0700},
        FolderCase{"a file in its place",
                   [](const TempDir& base) { base.write("v", "not a folder"); }, "v",
                   "is not a folder", 0},
        FolderCase{"a file in place of a parent",
                   [](const TempDir& base) { base.write("share", "not a folder"); }, "share/v",
                   "cannot make the folder", 0},
        FolderCase{"a dangling link",
                   [](const TempDir& base) {
                     // The folder "gone" is never made, so the link is there but what it leads to
                     // cannot be examined.
                     fs::create_directory_symlink(base.path() / "gone", base.path() / "v");
                   },
                   "v", "cannot look at", 0}),
    [](const auto& example) { return testing_support::case_name(example.param.description); });

TEST(MakePrivateFolderRefuses, ARelativePath) {
  const auto problem = make_private_folder("relative/velune");
  ASSERT_TRUE(problem.has_value());
  EXPECT_NE(problem->find("not an absolute path"), std::string::npos) << *problem;
}

// Another user's folder is not made ours: the data would not be private.
TEST(MakePrivateFolderRefuses, AnotherUsersFolder) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can give a folder to another user";
  const TempDir base("velune-private");
  const fs::path folder = base.path() / "v";
  make_folder(folder, 0755);
  ASSERT_EQ(chown(folder.c_str(), 65534, 65534), 0);
  const auto problem = make_private_folder(folder);
  ASSERT_TRUE(problem.has_value());
  EXPECT_NE(problem->find("belongs to another user"), std::string::npos) << *problem;
  // A refusal comes before any change: the mode is still the one set above.
  EXPECT_EQ(mode_of(folder), 0755u);
}

}  // namespace
}  // namespace velune
