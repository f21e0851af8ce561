// Adding to the page-health file: runs that record at once (processes here,
// as one per monitor or a host's runs are) lose nothing of each other's; a
// run that cannot have the lock in time says so and keeps its outcomes; a
// file that cannot be read is kept aside and started anew.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>

#include "settings/file_lock.h"
#include "settings/page_health_file.h"
#include "settings/page_health_json.h"
#include "stored_file_helpers.h"
#include "support/environment_variable.h"
#include "support/temp_dir.h"

namespace velune {
namespace {

namespace fs = std::filesystem;
using stored_file_helpers::names_in;
using stored_file_helpers::read_file;
using stored_file_helpers::StderrPipe;
using stored_file_helpers::write_file;
using testing_support::EnvironmentVariable;
using testing_support::TempDir;

// The time and the milliseconds are constants, so two outcomes for one address are equal and whole
// lists can be compared without regard to the clock.
PageOutcome shown(std::string uri) {
  return PageOutcome{std::move(uri), PageOutcomeKind::shown, 1735787045, 640, {}, {}};
}

// The variable has to be set before the path is asked for. The folder is checked right after that
// call and must already exist by then, with access for its owner alone (0700).
TEST(PageHealthFile, LivesPrivatelyInTheStateFolder) {
  TempDir state;
  EnvironmentVariable xdg{"XDG_STATE_HOME", state.path().c_str()};
  const auto path = page_health_file_path();
  ASSERT_TRUE(path);
  EXPECT_EQ(*path, state.path() / "velune" / "page-health.json");
  EXPECT_EQ(fs::status(state.path() / "velune").permissions(), fs::perms::owner_all);

  // No file has been written yet, and that reads as an empty record, not as an error.
  EXPECT_EQ(load_page_health(), PageHealth{});
  ASSERT_TRUE(record_page_outcomes({shown("https://a.example/")}));
  ASSERT_TRUE(record_page_outcomes({shown("https://b.example/"), shown("https://a.example/")}));
  // The first record holds a. The second call adds b and then a again, so the old a goes and the
  // order becomes b, a.
  EXPECT_EQ(load_page_health().pages,
            (std::vector<PageOutcome>{shown("https://b.example/"), shown("https://a.example/")}));
}

// Each record is a read, a merge and a write of the whole file. Without a lock around all three,
// two processes could start from the same content and the later write would drop the other's
// outcome.
TEST(PageHealthFile, ProcessesRecordingAtOnceLoseNoRecord) {
  TempDir folder;
  const fs::path file = folder.path() / "page-health.json";
  constexpr int kProcesses = 6;
  constexpr int kRecordsEach = 40;
  std::vector<pid_t> children;
  for (int process = 0; process < kProcesses; ++process) {
    const pid_t child = fork();
    if (child == 0) {
      bool all = true;
      for (int record = 0; record < kRecordsEach; ++record) {
        // Process and record number together make all 240 addresses distinct, so a missing one can
        // only be a lost record, not a merged duplicate.
        const std::string uri =
            "https://p" + std::to_string(process) + ".example/" + std::to_string(record);
        // A generous wait: six writers on a busy machine take turns.
        all = record_page_outcomes_in(file, {shown(uri)}, std::chrono::seconds{30}) && all;
      }
      // Ends the child without returning into the test and without exit handlers or a flush of the
      // output buffers copied by fork, which could print the parent's output twice.
      _exit(all ? 0 : 1);
    }
    children.push_back(child);
  }
  for (const pid_t child : children) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The exit status means something only when the child ended by itself, so WIFEXITED has to be
    // asked first.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  const auto health = read_page_health(read_file(file));
  ASSERT_TRUE(health);
  std::set<std::string> uris;
  for (const PageOutcome& outcome : health->pages) uris.insert(outcome.uri);
  // 6 processes times 40 records make 240. Raising either number past kPageHealthLimit would fail
  // here, since the merge drops the oldest entries beyond it.
  EXPECT_EQ(uris.size(), static_cast<std::size_t>(kProcesses * kRecordsEach));
  EXPECT_EQ(health->pages.size(), uris.size()) << "an address stands twice";
  // No save left a temporary file behind.
  EXPECT_EQ(names_in(folder.path()),
            (std::vector<std::string>{"page-health.json", "page-health.json.lock"}));
}

// Takes the lock under the name the recorder uses, the file's own name plus ".lock", and keeps it
// for the whole test, so the recorder cannot get it.
TEST(PageHealthFile, ABusyLockIsWaitedForABoundedTimeThenTold) {
  TempDir folder;
  const fs::path file = folder.path() / "page-health.json";
  const auto held =
      FileLock::take(folder.path() / "page-health.json.lock", std::chrono::seconds{1});
  ASSERT_TRUE(held);
  StderrPipe error;
  const auto started = std::chrono::steady_clock::now();
  EXPECT_FALSE(record_page_outcomes_in(file, {shown("a")}, std::chrono::milliseconds{100}));
  // Only the lower bound is checked, because a busy machine may take longer than 100 ms to return.
  // The steady clock keeps a change of the system time out of the measurement.
  EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds{100});
  EXPECT_NE(error.text().find("is busy"), std::string::npos);
  EXPECT_FALSE(fs::exists(file));
}

// The damaged text must not block new records: the call succeeds, the new file holds only the new
// outcome, and exactly one backup keeps the old bytes unchanged.
TEST(PageHealthFile, AFileItCannotReadIsKeptAsideAndStartedAnew) {
  TempDir folder;
  const fs::path file = folder.path() / "page-health.json";
  write_file(file, "{\"pages\": [ hand-edited");
  StderrPipe error;
  ASSERT_TRUE(record_page_outcomes_in(file, {shown("a")}));
  EXPECT_NE(error.text().find("kept in"), std::string::npos);
  EXPECT_EQ(read_page_health(read_file(file)), (PageHealth{{shown("a")}}));
  std::size_t kept = 0;
  for (const std::string& name : names_in(folder.path())) {
    if (name.starts_with("page-health.json.bak-")) {
      ++kept;
      EXPECT_EQ(read_file(folder.path() / name), "{\"pages\": [ hand-edited");
    }
  }
  EXPECT_EQ(kept, 1u);
}

}  // namespace
}  // namespace velune
