// What a live run shows, for an admin's `velune --status`: each screen's
// page and since when, kept by the run in $XDG_RUNTIME_DIR/velune/ (one
// file per process, "run-<pid>.json"), through the one save path.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velune {

struct LiveScreen {
  std::string connector{};  // empty when the display does not tell
  bool primary = false;
  std::string page{};      // the address on it; empty: nothing shows yet
  std::int64_t since = 0;  // seconds since 1970
  bool operator==(const LiveScreen&) const = default;
};

struct LiveRun {
  std::int64_t pid = 0;
  std::string mode{};        // "show"
  std::int64_t started = 0;  // seconds since 1970
  std::vector<LiveScreen> screens{};
  bool operator==(const LiveRun&) const = default;
};

std::optional<LiveRun> read_live_run(std::string_view json_text);
std::string live_run_file_text(const LiveRun& run);

// $XDG_RUNTIME_DIR/velune; nothing when the variable names no absolute
// folder (the runs then keep no live status).
std::optional<std::filesystem::path> live_status_folder();

// The file of the run with that pid in the folder.
std::filesystem::path live_run_file(const std::filesystem::path& folder, std::int64_t pid);

// Writes the run's file (making the folder, private to the user); false,
// with a line, when it could not.
bool save_live_run(const std::filesystem::path& folder, const LiveRun& run);

// The runs whose files are in the folder, in the order of their pids,
// those of processes that have ended left out.
std::vector<LiveRun> live_runs(const std::filesystem::path& folder);

}  // namespace velune
