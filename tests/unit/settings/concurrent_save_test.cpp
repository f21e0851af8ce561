// Two configuration windows saving at once (two processes, each saving its
// own list again and again) leave one whole file: at every moment a reader
// finds the file of one save or the other, never a mix or a cut, and no
// temporary file is left once both are done.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "settings/config_file.h"
#include "settings/file_io.h"
#include "settings/stored_config_json.h"
#include "support/environment_variable.h"
#include "support/temp_dir.h"

namespace velune {
namespace {

namespace fs = std::filesystem;
using testing_support::EnvironmentVariable;
using testing_support::TempDir;

constexpr int kSavesEach = 150;

// A list of the given length, its addresses long enough that a file takes
// several writes' worth of pages.
StoredConfig list_of(int sources, char mark) {
  StoredConfig config;
  for (int i = 0; i < sources; ++i) {
    const std::string uri =
        "https://" + std::string(1, mark) + std::to_string(i) + ".example/" + std::string(90, mark);
    config.custom_sources.push_back({uri, std::string(1, mark) + std::to_string(i)});
  }
  config.selected_uri = config.custom_sources.back().uri;
  return config;
}

// A child process that saves the configuration again and again.
pid_t start_saving(const StoredConfig& config) {
  const pid_t child = fork();
  if (child == 0) {
    // What a save prints is of no interest here.
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, STDOUT_FILENO);
    bool all_saved = true;
    for (int i = 0; i < kSavesEach; ++i) all_saved = save_config(config) && all_saved;
    _exit(all_saved ? 0 : 1);
  }
  return child;
}

TEST(ConcurrentSave, TwoProcessesSavingAtOnceLeaveOneWholeFile) {
  TempDir settings;
  EnvironmentVariable xdg{"XDG_CONFIG_HOME", settings.path().c_str()};
  const auto path = config_file_path();
  ASSERT_TRUE(path);

  struct Case {
    const char* name;
    StoredConfig first;
    StoredConfig second;
  };
  const Case cases[] = {
      {"a long list and a short one", list_of(300, 'a'), list_of(1, 'b')},
      {"two lists of one length", list_of(40, 'c'), list_of(40, 'd')},
  };
  const auto read_text = [](const fs::path& file) -> std::optional<std::string> {
    StoredFileRead read = read_stored_file(file);
    if (read.status != StoredFileStatus::read) return std::nullopt;
    return std::move(read.contents);
  };
  for (const Case& item : cases) {
    SCOPED_TRACE(item.name);
    fs::remove(*path);  // the last case's file is neither
    const std::set<std::string> whole{file_text(item.first), file_text(item.second)};
    std::set<pid_t> saving{start_saving(item.first), start_saving(item.second)};

    // Read while they save: every file seen is one save's whole text.
    std::set<std::string> seen_wrong;
    while (!saving.empty()) {
      if (const auto text = read_text(*path); text && !whole.contains(*text)) {
        seen_wrong.insert(*text);
      }
      for (const pid_t child : std::set<pid_t>(saving)) {
        int status = 0;
        if (::waitpid(child, &status, WNOHANG) != child) continue;
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a save failed";
        saving.erase(child);
      }
    }
    EXPECT_TRUE(seen_wrong.empty()) << "a reader saw a file of neither save:\n"
                                    << *seen_wrong.begin();
    const auto last = read_text(*path);
    ASSERT_TRUE(last);
    EXPECT_TRUE(whole.contains(*last)) << *last;
    EXPECT_TRUE(load_config() == item.first || load_config() == item.second);
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(path->parent_path())) {
      names.insert(entry.path().filename().string());
    }
    EXPECT_EQ(names, std::set<std::string>{"config.json"}) << "a temporary file was left";
  }
}

}  // namespace
}  // namespace velune
