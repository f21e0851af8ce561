/*
 * Checks how the settings are found, loaded and saved as config.json, on real files in a temporary
 * folder that XDG_CONFIG_HOME points to. Most tests set up a folder state, save or load, and then
 * compare the file's bytes, the names left in the folder and the printed text. The rules they pin
 * are that a load leaves a file it cannot use as it is, and that a failed save leaves what was
 * there before. Two tests need more than the fixture: one lowers the process's file size limit,
 * the other runs in a child process under another user.
 */
#include "settings/config_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <stdexcept>

#include "settings/file_io.h"
#include "settings/stored_config_json.h"
#include "stored_file_helpers.h"
#include "support/environment_variable.h"
#include "support/temp_dir.h"

namespace velune {
namespace {

namespace fs = std::filesystem;
using testing_support::EnvironmentVariable;
using testing_support::TempDir;
using namespace stored_file_helpers;

// The selected address is that of the second source, so a load that merely fell back to the first
// one would not compare equal.
const StoredConfig kSample{{{"https://example.com/", "Example"}, {"/home/me/page.html", "Page"}},
                           "/home/me/page.html"};

// Every test has a settings folder of its own.
class ConfigFile : public testing::Test {
 protected:
  // Built by hand and not through config_file_path(), so that the tests have something independent
  // to compare with. Nothing is created here: a test that writes a file before the first load or
  // save has to make the folder itself.
  fs::path velune_folder() const { return settings_.path() / "velune"; }
  fs::path config_path() const { return velune_folder() / "config.json"; }

  // Saves with the standard output captured, and the error stream when
  // asked for.
  bool save_capturing(const StoredConfig& config, std::string& printed,
                      std::string* errors = nullptr) {
    // The error stream is taken over for every save; the errors argument just decides whether the
    // caller gets the text.
    StderrPipe error_stream;
    testing::internal::CaptureStdout();
    const bool saved = save_config(config);
    printed = testing::internal::GetCapturedStdout();
    const std::string error_text = error_stream.text();
    if (errors != nullptr) *errors = error_text;
    return saved;
  }

  // The order of these two members matters: xdg_ reads the path of settings_ when it is
  // constructed, and is destroyed before the folder is.
  TempDir settings_;
  EnvironmentVariable xdg_{"XDG_CONFIG_HOME", settings_.path().c_str()};
};

TEST_F(ConfigFile, PathIsInTheVeluneFolderWhichItCreates) {
  // This call comes first because it is what creates the folder the next line looks for.
  EXPECT_EQ(config_file_path(), config_path());
  EXPECT_TRUE(fs::is_directory(velune_folder()));
}

TEST_F(ConfigFile, LoadWithoutFileGivesDefaultAndLeavesAnEmptyFolder) {
  EXPECT_EQ(load_config(), StoredConfig{});
  EXPECT_TRUE(fs::is_directory(velune_folder()));
  EXPECT_TRUE(names_in(velune_folder()).empty());
}

TEST_F(ConfigFile, SaveWritesTheFileTextAndPrintsItFirst) {
  std::string printed;
  ASSERT_TRUE(save_capturing(kSample, printed));
  EXPECT_EQ(read_file(config_path()), file_text(kSample));
  EXPECT_EQ(printed, "Saving config: " + file_text(kSample) + "\n");
  EXPECT_EQ(names_in(velune_folder()), std::vector<std::string>{"config.json"});
  EXPECT_EQ(load_config(), kSample);
}

TEST_F(ConfigFile, SaveOfTheDefaultWritesTheShortLayout) {
  std::string printed;
  ASSERT_TRUE(save_capturing({}, printed));
  // Spelled out instead of taken from file_text(), so a change of the layout shows up here. The
  // file ends at the brace; the line break after it belongs to the printed message alone.
  const std::string expected = "{\n  \"custom_sources\": [],\n  \"selected_uri\": \"\"\n}";
  EXPECT_EQ(read_file(config_path()), expected);
  EXPECT_EQ(printed, "Saving config: " + expected + "\n");
}

TEST_F(ConfigFile, SaveReplacesAnOlderFileWhole) {
  std::string printed;
  ASSERT_TRUE(save_capturing(kSample, printed));
  // The second text is shorter than the first, so bytes left over from the older file would show
  // in the comparison below.
  ASSERT_TRUE(save_capturing({}, printed));
  EXPECT_EQ(load_config(), StoredConfig{});
  EXPECT_EQ(read_file(config_path()), file_text({}));
}

TEST_F(ConfigFile, BrokenFilesLoadAsDefaultAndStayUntouched) {
  fs::create_directories(velune_folder());
  const std::string valid = file_text(kSample);
  // In order: no bytes, white space alone, a byte-order mark, text after the end, a source without
  // its name, and a C3 byte followed by 28, which is no UTF-8 sequence.
  for (const std::string& broken :
       {std::string(), std::string(" \n"), "\xEF\xBB\xBF" + valid, valid + "x",
        std::string(R"({"custom_sources":[{"uri":"u"}],"selected_uri":""})"),
        std::string("{\"custom_sources\":[],\"selected_uri\":\"\xC3\x28\"}")}) {
    write_file(config_path(), broken);
    EXPECT_EQ(load_config(), StoredConfig{}) << broken;
    EXPECT_EQ(read_file(config_path()), broken);
  }
}

TEST_F(ConfigFile, ExtraMembersAreReadAndDroppedByTheNextSave) {
  fs::create_directories(velune_folder());
  write_file(config_path(), R"({"version":2,"custom_sources":[{"uri":"u","name":"n","icon":null}],)"
                            R"("selected_uri":"u"})");
  // The members "version" and "icon" have no place in StoredConfig, so the loaded value equals one
  // built without them and the next save cannot write them back.
  const StoredConfig loaded = load_config();
  EXPECT_EQ(loaded, (StoredConfig{{{"u", "n"}}, "u"}));
  std::string printed;
  ASSERT_TRUE(save_capturing(loaded, printed));
  EXPECT_EQ(read_file(config_path()), file_text(loaded));
}

TEST_F(ConfigFile, AFolderNamedConfigJsonFailsTheSaveAndStays) {
  fs::create_directories(config_path());
  // The file inside shows that the folder's content survives the failed save too, not just the
  // folder.
  write_file(config_path() / "inside", "kept");
  EXPECT_EQ(load_config(), StoredConfig{});
  std::string printed;
  EXPECT_FALSE(save_capturing(kSample, printed));
  // The text is printed before the file is touched, so also on failure.
  EXPECT_EQ(printed, "Saving config: " + file_text(kSample) + "\n");
  EXPECT_TRUE(fs::is_directory(config_path()));
  EXPECT_EQ(read_file(config_path() / "inside"), "kept");
  EXPECT_EQ(names_in(velune_folder()), std::vector<std::string>{"config.json"});
}

TEST_F(ConfigFile, AFileInPlaceOfTheVeluneFolderFailsTheSave) {
  write_file(velune_folder(), "not a folder");
  // The path is given even though the folder cannot be made, so the obstacle comes to light in the
  // save and not in the lookup.
  EXPECT_EQ(config_file_path(), config_path());
  EXPECT_EQ(load_config(), StoredConfig{});
  std::string printed;
  EXPECT_FALSE(save_capturing(kSample, printed));
  EXPECT_EQ(read_file(velune_folder()), "not a folder");
}

// Files whose content a load could not use: a save keeps their bytes aside
// under a name of their own before it writes the new file.
TEST_F(ConfigFile, AFileThatCouldNotBeUsedIsKeptAsideBeforeASave) {
  const std::string valid = file_text(kSample);
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"trailing comma", R"({"custom_sources":[{"uri":"u","name":"n"},],"selected_uri":""})"},
      {"byte-order mark", "\xEF\xBB\xBF" + valid},
      {"not UTF-8", "{\"custom_sources\":[],\"selected_uri\":\"\xC3\x28\"}"},
      {"white space only", " \n"},
  };
  // Each round starts from an emptied folder; copies from earlier cases would break the count of
  // two names.
  for (const auto& item : cases) {
    fs::remove_all(velune_folder());
    fs::create_directories(velune_folder());
    write_file(config_path(), item.bytes);
    std::string printed;
    std::string errors;
    ASSERT_TRUE(save_capturing(kSample, printed, &errors)) << item.name;
    EXPECT_EQ(read_file(config_path()), valid) << item.name;
    const std::vector<std::string> names = names_in(velune_folder());
    // The checks below need the names in sorted order: "config.json" is the beginning of the
    // copy's name and so sorts before it, which makes names[1] the copy.
    ASSERT_EQ(names.size(), 2U) << item.name;
    EXPECT_TRUE(names[1].starts_with("config.json.bak-")) << names[1];
    EXPECT_EQ(read_file(velune_folder() / names[1]), item.bytes) << item.name;
    EXPECT_EQ(errors, "velune: " + config_path().string() +
                          " could not be read; its content is kept in " +
                          (velune_folder() / names[1]).string() + "\n")
        << item.name;
  }
}

TEST_F(ConfigFile, AFileThatWasUsableOrEmptyIsReplacedWithoutACopy) {
  fs::create_directories(velune_folder());
  // Neither file holds anything a save would lose unread: the first loads properly, the second has
  // no bytes.
  for (const std::string& before : {file_text({}), std::string()}) {
    write_file(config_path(), before);
    std::string printed;
    std::string errors;
    ASSERT_TRUE(save_capturing(kSample, printed, &errors));
    EXPECT_EQ(names_in(velune_folder()), std::vector<std::string>{"config.json"});
    EXPECT_EQ(errors, "");
  }
}

TEST_F(ConfigFile, CopiesKeptAsideNeverReplaceOneAnother) {
  fs::create_directories(velune_folder());
  // One time for all three copies makes their names collide, which is the case under test. The
  // first copy gets the plain name, the second the same name with "-1" added.
  const std::time_t now = std::time(nullptr);
  std::vector<fs::path> kept;
  for (const char* bytes : {"first", "second", "third"}) {
    write_file(config_path(), bytes);
    const auto name = keep_aside(config_path(), now);
    ASSERT_TRUE(name);
    kept.push_back(*name);
    fs::remove(config_path());  // a link to the same file would see the next write
  }
  EXPECT_EQ(read_file(kept[0]), "first");
  EXPECT_EQ(read_file(kept[1]), "second");
  EXPECT_EQ(read_file(kept[2]), "third");
  EXPECT_EQ(kept[1], fs::path(kept[0].string() + "-1"));
}

// Dotfile managers keep the settings elsewhere and link to them.
TEST_F(ConfigFile, ALinkedSettingsFileIsReplacedWhereItLivesAndTheLinkStays) {
  const fs::path dotfiles = settings_.path() / "dotfiles";
  const fs::path target = dotfiles / "velune.json";
  const struct {
    const char* name;
    // A relative text is resolved from the folder that holds the link, so
    // "../dotfiles/velune.json" leads from the velune folder to its sibling.
    fs::path link_text;
    bool through_second_link;
    bool target_exists;
  } cases[] = {
      {"relative link", "../dotfiles/velune.json", false, true},
      {"absolute link", target, false, true},
      {"chain of two links", "second-link.json", true, true},
      {"link to a file not there yet", "../dotfiles/velune.json", false, false},
  };
  for (const auto& item : cases) {
    // Removing a tree removes the links in it but not what they point to, so the dotfiles folder
    // has to be cleared separately.
    fs::remove_all(velune_folder());
    fs::remove_all(dotfiles);
    fs::create_directories(velune_folder());
    fs::create_directories(dotfiles);
    if (item.target_exists) write_file(target, file_text({}));
    // The link text doubles as the name of the middle link: config.json leads to second-link.json,
    // and that one to the target.
    if (item.through_second_link) fs::create_symlink(target, velune_folder() / item.link_text);
    fs::create_symlink(item.link_text, config_path());
    std::string printed;
    std::string errors;
    ASSERT_TRUE(save_capturing(kSample, printed, &errors)) << item.name << errors;
    EXPECT_TRUE(fs::is_symlink(config_path())) << item.name;
    // Being a link still is not enough: its text must be unchanged too, so a relative link stays
    // relative.
    EXPECT_EQ(fs::read_symlink(config_path()), item.link_text) << item.name;
    EXPECT_EQ(read_file(target), file_text(kSample)) << item.name;
    // The temporary file of the save must not stay behind beside the target either.
    EXPECT_EQ(names_in(dotfiles), std::vector<std::string>{"velune.json"}) << item.name;
    EXPECT_EQ(load_config(), kSample) << item.name;
  }
}

TEST_F(ConfigFile, StaleTemporaryFilesAreRemovedByTheNextSave) {
  fs::create_directories(velune_folder());
  const auto hour_ago = fs::file_time_type::clock::now() - std::chrono::hours(1);
  // Age and name both have to match for a removal: the first file is old and has the right prefix,
  // the second has the prefix but was just written, and the third is old but belongs to another
  // name.
  const fs::path stale = velune_folder() / "config.json.tmp-0000dead";
  const fs::path fresh = velune_folder() / "config.json.tmp-0000beef";
  const fs::path unrelated = velune_folder() / "notes.tmp-00000001";
  for (const fs::path& file : {stale, fresh, unrelated}) write_file(file, "partial");
  // The times are set after the writing, since a write would make the files new again.
  fs::last_write_time(stale, hour_ago);
  fs::last_write_time(unrelated, hour_ago);
  std::string printed;
  ASSERT_TRUE(save_capturing(kSample, printed));
  EXPECT_FALSE(fs::exists(stale));
  EXPECT_TRUE(fs::exists(fresh)) << "may belong to a save under way elsewhere";
  EXPECT_TRUE(fs::exists(unrelated));
}

// Sends the standard output to /dev/null while it lives (a size limit on
// files must not hit a captured or redirected standard output).
class DiscardStdout {
 public:
  // The descriptor is duplicated before anything is redirected, as the destructor needs the
  // original. The flush then sends text buffered so far to the real output.
  DiscardStdout() : saved_(dup(STDOUT_FILENO)) {
    std::fflush(stdout);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    close(null);
  }
  DiscardStdout(const DiscardStdout&) = delete;
  DiscardStdout& operator=(const DiscardStdout&) = delete;
  ~DiscardStdout() {
    // Flushed while /dev/null is still in place; otherwise text printed in the meantime would come
    // out on the restored output.
    std::fflush(stdout);
    dup2(saved_, STDOUT_FILENO);
    close(saved_);
  }

 private:
  // Owned by this object and closed by its destructor, hence no copies: a second one would close
  // it again.
  int saved_;
};

TEST_F(ConfigFile, AWriteThatFailsPartWayLeavesTheOldFileWhole) {
  std::string printed;
  ASSERT_TRUE(save_capturing(kSample, printed));
  const std::string before = read_file(config_path());

  // A file size limit fails the write part-way, even for root.
  rlimit old_limit{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old_limit), 0);
  // Passing the size limit raises SIGXFSZ, which ends the process by default. With the signal
  // ignored the write returns an error instead, the "File too large" expected below.
  const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  bool saved = true;
  StderrPipe errors;
  {
    DiscardStdout discard;
    rlimit small = old_limit;
    // Just the soft limit is lowered. The hard limit stays, so the process may raise the soft one
    // again afterwards without special rights.
    small.rlim_cur = 16;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    saved = save_config({{{"a long enough uri", "and name"}}, "to pass sixteen bytes"});
    setrlimit(RLIMIT_FSIZE, &old_limit);
  }
  std::signal(SIGXFSZ, old_handler);

  EXPECT_FALSE(saved);
  EXPECT_EQ(errors.text(), "velune: the settings could not be saved to " + config_path().string() +
                               ": File too large\n");
  EXPECT_EQ(read_file(config_path()), before);
  // The partly written temporary file must be gone as well.
  EXPECT_EQ(names_in(velune_folder()), std::vector<std::string>{"config.json"});
  EXPECT_EQ(load_config(), kSample);
}

// Runs the check in a child process as a user without an account entry and
// without HOME or XDG_CONFIG_HOME, so that no settings folder can be had.
// The child's standard output goes to the file given.
int exit_status_without_settings_folder(const fs::path& output, int (*check)()) {
  const uid_t nobody = 54321;
  // Results that are not the check's own: -1 when the user id has an account after all, 90 when
  // the child could not change its user, 100 when it did not exit normally.
  if (getpwuid(nobody) != nullptr) return -1;
  // Text still buffered would be copied into the child, and the child's flush would then write it
  // to the output file.
  std::fflush(stdout);
  const pid_t child = fork();
  if (child == 0) {
    // Opened before the user changes, because the new user may have no right to create a file
    // there; an open descriptor stays usable.
    const int fd = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(fd, STDOUT_FILENO);
    unsetenv("HOME");
    unsetenv("XDG_CONFIG_HOME");
    // The group goes first: once the user id is given up, the process may no longer change its
    // group.
    if (setgid(nobody) != 0 || setuid(nobody) != 0) _exit(90);
    _exit(check());
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

TEST(ConfigFileWithoutSettingsFolder, SaveSucceedsSilentlyAndLoadGivesDefault) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to become a user without an account";
  TempDir folder;
  const fs::path output = folder.path() / "stdout";
  // The lambda captures nothing, as it must to convert to a plain function pointer. Its results 1
  // to 3 tell which step failed.
  const int status = exit_status_without_settings_folder(output, [] {
    if (config_file_path().has_value()) return 1;
    // Without a folder to write to, the save still reports success, and the empty output file
    // shows that it printed nothing.
    if (!save_config(kSample)) return 2;
    if (!(load_config() == StoredConfig{})) return 3;
    // The child ends through _exit(), which flushes no streams; without this line, text wrongly
    // printed could go unnoticed.
    std::cout.flush();
    return 0;
  });
  ASSERT_NE(status, -1) << "user 54321 has an account here";
  EXPECT_EQ(status, 0);
  EXPECT_EQ(read_file(output), "");
}

}  // namespace
}  // namespace velune
