// What --status prints: the exact JSON of the remote list's kept state and
// the live runs, and the runs' files as the show mode keeps them.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "settings/live_status.h"
#include "status_mode/status_report.h"
#include "support/temp_dir.h"

namespace velune {
namespace {

// Both keys stay in the output when there is nothing to tell: the list becomes null and the runs
// an empty array.
TEST(StatusReport, NothingKeptNoRuns) {
  EXPECT_EQ(status_report(std::nullopt, {}), "{\n  \"remote_list\": null,\n  \"runs\": []\n}");
}

TEST(StatusReport, TheListsStateAndTheRunsScreens) {
  RemoteListState state;
  state.url = "https://signage.example/wall-7.json";
  state.checked_url = state.url;
  // The list's text does not appear in the report, only that one is kept.
  state.list = "{}";
  // The quotes belong to the value itself, so the report has to escape them.
  state.etag = "\"v2\"";
  state.signed_timestamp = 1798884000;  // 2027-01-02T10:00:00Z
  // An hour after the signed time, 1798884000 + 3600, hence 11:00:00Z below; the next check is 300
  // seconds later, at 11:05:00Z.
  state.last_check = 1798887600;
  state.last_change = 1798884000;
  state.next_check = 1798887900;
  state.last_error = "HTTP status 503";
  state.last_error_time = 1798880400;
  // The second screen has an empty name, an empty page and time 0, each of which must be printed
  // as null and not as "" or a date in 1970.
  const LiveRun run{4242,
                    "show",
                    1798887000,
                    {{"HDMI-1", true, "https://menu.example/", 1798887060}, {"", false, "", 0}}};
  // Compared as exact text, so the order of the keys and the indentation are part of what is
  // checked.
  EXPECT_EQ(status_report(state, {run}),
            R"({
  "remote_list": {
    "url": "https://signage.example/wall-7.json",
    "list_from": "https://signage.example/wall-7.json",
    "list_kept": true,
    "etag": "\"v2\"",
    "last_modified": null,
    "signed_at": "2027-01-02T10:00:00Z",
    "last_check": "2027-01-02T11:00:00Z",
    "last_change": "2027-01-02T10:00:00Z",
    "next_check": "2027-01-02T11:05:00Z",
    "last_error": "HTTP status 503",
    "last_error_time": "2027-01-02T09:00:00Z",
    "failures_in_a_row": 0
  },
  "runs": [
    {
      "pid": 4242,
      "mode": "show",
      "started": "2027-01-02T10:50:00Z",
      "screens": [
        {
          "screen": "HDMI-1",
          "primary": true,
          "page": "https://menu.example/",
          "since": "2027-01-02T10:51:00Z"
        },
        {
          "screen": null,
          "primary": false,
          "page": null,
          "since": null
        }
      ]
    }
  ]
})");
}

TEST(LiveStatus, FilesOfLiveRunsOnly) {
  const testing_support::TempDir folder{"velune-live"};
  // Uses the test's own process id, which is sure to be running while the folder is read.
  const LiveRun mine{getpid(),
                     "show",
                     1798887000,
                     {{"DP-2", false, "screensavers/default/index.html", 1798887001}}};
  ASSERT_TRUE(save_live_run(folder.path(), mine));
  EXPECT_EQ(read_live_run(live_run_file_text(mine)), mine);
  // A run that ended without removing its file is not listed.
  const pid_t ended = fork();
  // The child leaves through _exit so that it runs no exit handlers and does not flush output
  // buffers copied from the parent.
  if (ended == 0) _exit(0);
  // Until it is waited for, an ended child remains as a zombie and its process id still exists, so
  // this must come before the runs are listed.
  waitpid(ended, nullptr, 0);
  ASSERT_TRUE(save_live_run(folder.path(), LiveRun{ended, "show", 1, {}}));
  // Nor is a file that is not what it says.
  folder.write("run-1.json", "{");
  // The content is valid and names a live process, but the file's name carries that id plus one;
  // the mismatch alone must keep it out.
  folder.write("run-" + std::to_string(getpid() + 1) + ".json", live_run_file_text(mine));
  EXPECT_EQ(live_runs(folder.path()), std::vector<LiveRun>{mine});
  // In turn: no screens at all, a negative process id, and a screen without its fields.
  for (const std::string_view bad : {R"({"pid":1,"mode":"show","started":1})",
                                     R"({"pid":-1,"mode":"show","started":1,"screens":[]})",
                                     R"({"pid":1,"mode":"show","started":1,"screens":[{}]})"}) {
    EXPECT_EQ(read_live_run(bad), std::nullopt) << bad;
  }
}

}  // namespace
}  // namespace velune
