/*
 * Turns a run's status into JSON and back, and finds the runs whose processes are still there.
 * Saving builds the text from a LiveRun and puts it in a file named after the pid; listing goes
 * the other way, from file name to contents to a check on the process. Reader and writer share one
 * set of keys, so a key changed in one must change in the other. The reader is strict: text it
 * refuses yields no run at all, never a partly filled one.
 */
#include "settings/live_status.h"

#include <signal.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <iostream>
#include <system_error>

#include "settings/file_io.h"
#include "settings/json_cursor.h"
#include "settings/json_record.h"
#include "settings/private_folder.h"
#include "text/escape.h"
#include "text/utf8.h"

namespace velune {
namespace {

constexpr long long kLargest = 999'999'999'999'999;

bool read_number(JsonCursor& cursor, std::int64_t& target) {
  // The lower bound is 0, so a negative pid or time refuses the text instead of reaching the
  // caller.
  return read_integer_into(cursor, target, 0, kLargest);
}

bool read_screen(JsonCursor& cursor, LiveScreen& screen) {
  return read_record(
      cursor,
      {{"connector", [&](JsonCursor& at) { return read_string_into(at, screen.connector); }},
       {"primary", [&](JsonCursor& at) { return read_boolean_into(at, screen.primary); }},
       {"page", [&](JsonCursor& at) { return read_string_into(at, screen.page); }},
       {"since", [&](JsonCursor& at) { return read_number(at, screen.since); }}});
}

// Whether the process is there (also one of another user's, which this one
// may not signal).
bool process_lives(std::int64_t pid) {
  // To kill, 0 and negative numbers mean process groups, not one process: pid 0 would ask about
  // the caller's own group and so seem to live.
  if (pid <= 0) return false;
  // Signal 0 delivers nothing; kill only checks that the target exists and may be signalled.
  return kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

}  // namespace

std::optional<LiveRun> read_live_run(std::string_view json_text) {
  if (!is_valid_utf8(json_text)) return std::nullopt;
  LiveRun run;
  JsonCursor cursor{json_text};
  const bool read = read_record(
      cursor, {{"pid", [&](JsonCursor& at) { return read_number(at, run.pid); }},
               {"mode", [&](JsonCursor& at) { return read_string_into(at, run.mode); }},
               {"started", [&](JsonCursor& at) { return read_number(at, run.started); }},
               {"screens", [&](JsonCursor& at) {
                  return read_list(at, [&](std::size_t) {
                    LiveScreen screen;
                    // A screen joins the list only once it is read whole; one bad screen ends the
                    // list and with it the entire read.
                    if (!read_screen(at, screen)) return false;
                    run.screens.push_back(std::move(screen));
                    return true;
                  });
                }}});
  cursor.skip_whitespace();
  // Space after the closing brace is fine, but anything else there, such as a second object,
  // refuses the text.
  if (!read || !cursor.at_end()) return std::nullopt;
  return run;
}

std::string live_run_file_text(const LiveRun& run) {
  std::string out = "{\n  \"pid\": " + std::to_string(run.pid) + ",\n  \"mode\": ";
  append_json_string(out, run.mode);
  out += ",\n  \"started\": " + std::to_string(run.started) + ",\n  \"screens\": [";
  for (std::size_t index = 0; index < run.screens.size(); ++index) {
    const LiveScreen& screen = run.screens[index];
    out += index == 0 ? "\n    {\n      \"connector\": " : ",\n    {\n      \"connector\": ";
    append_json_string(out, screen.connector);
    out += ",\n      \"primary\": ";
    out += screen.primary ? "true" : "false";
    out += ",\n      \"page\": ";
    append_json_string(out, screen.page);
    out += ",\n      \"since\": " + std::to_string(screen.since) + "\n    }";
  }
  // With no screens the brackets stay together as "[]"; otherwise the closing one goes on its own
  // line.
  if (!run.screens.empty()) out += "\n  ";
  out += "]\n}";
  return out;
}

std::optional<std::filesystem::path> live_status_folder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime == nullptr || *runtime != '/') return std::nullopt;
  return std::filesystem::path(runtime) / "velune";
}

std::filesystem::path live_run_file(const std::filesystem::path& folder, std::int64_t pid) {
  return folder / ("run-" + std::to_string(pid) + ".json");
}

bool save_live_run(const std::filesystem::path& folder, const LiveRun& run) {
  if (const auto problem = make_private_folder(folder)) {
    std::cerr << "velune: the run's status cannot be kept: " << *problem << '\n';
    return false;
  }
  return save_stored_file(
      live_run_file(folder, run.pid), live_run_file_text(run),
      [](std::string_view stored) { return read_live_run(stored).has_value(); });
}

std::vector<LiveRun> live_runs(const std::filesystem::path& folder) {
  std::vector<LiveRun> runs;
  std::error_code error;
  // Given the error code, a folder that cannot be opened makes an iterator already at its end, so
  // a missing folder yields no runs instead of an exception.
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    const std::string name = entry.path().filename().string();
    if (!name.starts_with("run-") || !name.ends_with(".json")) continue;
    const StoredFileRead read = read_stored_file(entry.path());
    if (read.status != StoredFileStatus::read) continue;
    auto run = read_live_run(read.contents);
    // The pid inside must lead back to this very file name: "run-8.json" or "run-07.json" holding
    // pid 7 is skipped, since pid 7 belongs in "run-7.json". So no pid is listed twice.
    if (!run || live_run_file(folder, run->pid) != entry.path() || !process_lives(run->pid)) {
      continue;
    }
    runs.push_back(*std::move(run));
  }
  std::sort(runs.begin(), runs.end(),
            [](const LiveRun& left, const LiveRun& right) { return left.pid < right.pid; });
  return runs;
}

}  // namespace velune
