// The rotation file beside config.json: where it lives, its load with what
// it says about a refused file, and its save through the one save path.
#include "settings/rotation_file.h"

#include <gtest/gtest.h>

#include "settings/config_file.h"
#include "settings/rotation_json.h"
#include "stored_file_helpers.h"
#include "support/environment_variable.h"
#include "support/temp_dir.h"

namespace velune {
namespace {

namespace fs = std::filesystem;
using namespace stored_file_helpers;
using testing_support::EnvironmentVariable;
using testing_support::TempDir;

// The second page leaves its last member to the default, so a round trip covers both a page
// written in full and one that is not.
const Rotation kSample{true,
                       RotationOrder::shuffled,
                       RotationMonitors::each,
                       {{"https://status.example.org/", 300, 125}, {"/home/me/page.html", 0}}};

class RotationFile : public testing::Test {
 protected:
  fs::path velune_folder() const { return settings_.path() / "velune"; }
  fs::path rotation_path() const { return velune_folder() / "rotation.json"; }

  // Loads with the error stream caught.
  Rotation load_capturing(std::string& errors) {
    // Takes over the error stream before the load starts; the text is collected once the load has
    // returned. The errors argument is overwritten each time, so tests can reuse one string.
    StderrPipe error_stream;
    Rotation rotation = load_rotation();
    errors = error_stream.text();
    return rotation;
  }

  // Saves with both streams caught.
  bool save_capturing(const Rotation& rotation, std::string& printed, std::string& errors) {
    StderrPipe error_stream;
    testing::internal::CaptureStdout();
    const bool saved = save_rotation(rotation);
    printed = testing::internal::GetCapturedStdout();
    errors = error_stream.text();
    return saved;
  }

  // Declared before xdg_, which reads this folder's path when it is constructed.
  TempDir settings_;
  EnvironmentVariable xdg_{"XDG_CONFIG_HOME", settings_.path().c_str()};
};

TEST_F(RotationFile, LivesBesideTheConfigurationFile) {
  EXPECT_EQ(rotation_file_path(), rotation_path());
  EXPECT_EQ(rotation_file_path()->parent_path(), config_file_path()->parent_path());
  // The test itself makes no folder, so it is the path lookups above that created it.
  EXPECT_TRUE(fs::is_directory(velune_folder()));
}

TEST_F(RotationFile, NoFileLoadsTheDefaultSilently) {
  fs::create_directories(velune_folder());
  fs::create_symlink("nowhere.json", rotation_path());
  // The first pass finds a link that leads nowhere, the second nothing at all. Both count as
  // having no file, which is not worth a message, unlike a file that is there but refused.
  for (int pass = 0; pass < 2; ++pass) {
    std::string errors;
    EXPECT_EQ(load_capturing(errors), Rotation{});
    EXPECT_EQ(errors, "");
    fs::remove(rotation_path());  // the second pass without even the link
  }
}

TEST_F(RotationFile, ARefusedFileLoadsTheDefaultWithOneLineAndStays) {
  fs::create_directories(velune_folder());
  // In order: an empty file, a page with a number of seconds that is not accepted, a member given
  // twice, and a good text behind a byte-order mark. One wrong page is enough to lose the whole
  // rotation, not just that page.
  const std::string refused_texts[] = {
      "",
      R"({"enabled":true,"pages":[{"uri":"a","seconds":1}]})",
      R"({"enabled":true,"enabled":true,"pages":[]})",
      "\xEF\xBB\xBF" + rotation_file_text(kSample),
  };
  const std::string line =
      "velune: " + rotation_path().string() + " could not be read; no rotation is used\n";
  for (const std::string& text : refused_texts) {
    write_file(rotation_path(), text);
    std::string errors;
    EXPECT_EQ(load_capturing(errors), Rotation{}) << text;
    EXPECT_EQ(errors, line) << text;
    // Loading never repairs or removes the file, so its user can still correct it by hand.
    EXPECT_EQ(read_file(rotation_path()), text);
  }
  fs::remove(rotation_path());
  fs::create_directories(rotation_path());  // a folder in its place
  std::string errors;
  EXPECT_EQ(load_capturing(errors), Rotation{});
  EXPECT_EQ(errors, line);
}

TEST_F(RotationFile, SaveWritesTheFileTextAloneAndPrintsItFirst) {
  std::string printed;
  std::string errors;
  ASSERT_TRUE(save_capturing(kSample, printed, errors));
  EXPECT_EQ(read_file(rotation_path()), rotation_file_text(kSample));
  EXPECT_EQ(printed, "Saving rotation: " + rotation_file_text(kSample) + "\n");
  EXPECT_EQ(errors, "");
  EXPECT_EQ(names_in(velune_folder()), std::vector<std::string>{"rotation.json"});
  EXPECT_EQ(load_capturing(errors), kSample);
  EXPECT_EQ(errors, "");
}

// The save path is the configuration file's: a refused file kept aside, a
// link followed, stale temporaries removed, a failure said.
TEST_F(RotationFile, SaveKeepsARefusedFileAside) {
  fs::create_directories(velune_folder());
  // Well-formed JSON, refused for the value it holds. The save must therefore judge the old file
  // by the rotation's own rules, not just by whether it parses.
  const std::string refused = R"({"enabled":true,"pages":[{"uri":"a","seconds":86401}]})";
  write_file(rotation_path(), refused);
  std::string printed;
  std::string errors;
  ASSERT_TRUE(save_capturing(kSample, printed, errors));
  const std::vector<std::string> names = names_in(velune_folder());
  // One name is the new file and the other the copy. The new file's name is the beginning of the
  // copy's, so in sorted order the copy is names[1].
  ASSERT_EQ(names.size(), 2U);
  EXPECT_TRUE(names[1].starts_with("rotation.json.bak-")) << names[1];
  EXPECT_EQ(read_file(velune_folder() / names[1]), refused);
  EXPECT_EQ(read_file(rotation_path()), rotation_file_text(kSample));
  EXPECT_EQ(errors, "velune: " + rotation_path().string() +
                        " could not be read; its content is kept in " +
                        (velune_folder() / names[1]).string() + "\n");
}

TEST_F(RotationFile, SaveFollowsALinkAndRemovesStaleTemporaries) {
  const fs::path dotfiles = settings_.path() / "dotfiles";
  fs::create_directories(dotfiles);
  fs::create_directories(velune_folder());
  fs::create_symlink("../dotfiles/rotation.json", rotation_path());
  // The leftover lies beside the link's target and not beside the link, so the clean-up has to
  // work in the folder where the file really lives.
  const fs::path stale = dotfiles / "rotation.json.tmp-0000dead";
  write_file(stale, "partial");
  // Dated back after the write, which would have made it fresh; a fresh temporary file may belong
  // to another save and is left alone.
  fs::last_write_time(stale, fs::file_time_type::clock::now() - std::chrono::hours(1));
  std::string printed;
  std::string errors;
  ASSERT_TRUE(save_capturing(kSample, printed, errors)) << errors;
  EXPECT_TRUE(fs::is_symlink(rotation_path()));
  EXPECT_EQ(read_file(dotfiles / "rotation.json"), rotation_file_text(kSample));
  // One name left means that the old temporary file is gone and that this save's own did not stay
  // either.
  EXPECT_EQ(names_in(dotfiles), std::vector<std::string>{"rotation.json"});
  EXPECT_EQ(load_capturing(errors), kSample);
}

TEST_F(RotationFile, AFailedSaveSaysWhyAndLeavesWhatWasThere) {
  // A folder with content in the file's place makes the save fail for any user, root included.
  fs::create_directories(rotation_path());
  write_file(rotation_path() / "inside", "kept");
  std::string printed;
  std::string errors;
  EXPECT_FALSE(save_capturing(kSample, printed, errors));
  // Only the beginning is compared; the reason after the colon is left open.
  EXPECT_TRUE(errors.starts_with("velune: the settings could not be saved to " +
                                 rotation_path().string() + ": "))
      << errors;
  EXPECT_EQ(read_file(rotation_path() / "inside"), "kept");
}

TEST_F(RotationFile, SavingOneFileLeavesTheOtherAlone) {
  const StoredConfig config{{{"u", "n"}}, "u"};
  // One capture spans all three saves, as each of them prints its text.
  testing::internal::CaptureStdout();
  ASSERT_TRUE(save_config(config));
  ASSERT_TRUE(save_rotation(kSample));
  // The configuration is saved a second time so that each kind of save has run once with the other
  // file already there. The first save alone could not show that rotation.json is left in place.
  ASSERT_TRUE(save_config(config));
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(names_in(velune_folder()), (std::vector<std::string>{"config.json", "rotation.json"}));
  EXPECT_EQ(load_config(), config);
  EXPECT_EQ(load_rotation(), kSample);
}

}  // namespace
}  // namespace velune
