/*
 * Gathers the kept remote state and the live runs, and prints them as one JSON object.
 * run_status_mode loads both, and status_report passes them to write_remote and write_run, which
 * share one JsonWriter over one string. The writer tracks only nesting and commas and checks
 * nothing: inside a bracket every value needs a call of next before it, and each open needs its
 * matching close.
 */
#include "status_mode/status_report.h"

#include <glib.h>

#include <iostream>

#include "text/escape.h"

namespace velune {
namespace {

// An object or a list written member by member, pretty, at a level.
class JsonWriter {
 public:
  explicit JsonWriter(std::string& out) : out_(out) {}

  void open(char bracket) {
    out_ += bracket;
    firsts_.push_back(true);
  }
  // The level is popped before the line break, so the bracket lines up with the line that opened
  // it. With no members there is no break, which gives "[]" or "{}".
  void close(char bracket) {
    const bool empty = firsts_.back();
    firsts_.pop_back();
    if (!empty) newline();
    out_ += bracket;
  }
  // Before a member (with its key) or a list's element (key empty).
  void next(std::string_view key = {}) {
    if (!firsts_.back()) out_ += ',';
    firsts_.back() = false;
    newline();
    if (!key.empty()) {
      append_json_string(out_, key);
      out_ += ": ";
    }
  }
  void text(std::string_view key, std::string_view value) {
    next(key);
    append_json_string(out_, value);
  }
  // An empty value becomes null, where text would write "".
  void optional_text(std::string_view key, std::string_view value) {
    next(key);
    if (value.empty()) {
      out_ += "null";
    } else {
      append_json_string(out_, value);
    }
  }
  void number(std::string_view key, std::int64_t value) {
    next(key);
    out_ += std::to_string(value);
  }
  void flag(std::string_view key, bool value) {
    next(key);
    out_ += value ? "true" : "false";
  }
  // Seconds since 1970 as UTC, or null for 0.
  void time(std::string_view key, std::int64_t seconds) {
    next(key);
    if (seconds == 0) {
      out_ += "null";
      return;
    }
    GDateTime* date = g_date_time_new_from_unix_utc(seconds);
    // GLib gives no date for seconds outside the years it can hold; the member is then null, and
    // the report goes on.
    if (date == nullptr) {
      out_ += "null";
      return;
    }
    gchar* text = g_date_time_format(date, "%Y-%m-%dT%H:%M:%SZ");
    append_json_string(out_, text);
    g_free(text);
    g_date_time_unref(date);
  }

 private:
  void newline() {
    out_ += '\n';
    // Two spaces for each bracket still open: a run's "pid" is inside the outer object, the "runs"
    // list and the run's object, so it gets six.
    out_.append(2 * firsts_.size(), ' ');
  }
  // The caller's string, which must outlive the writer; status_report also writes to it directly.
  std::string& out_;
  // One entry for each open bracket, true until its first member is written; the size is the
  // nesting depth.
  std::vector<bool> firsts_;
};

void write_remote(JsonWriter& json, const RemoteListState& state) {
  json.open('{');
  // "url" falls back to state.url when checked_url is empty, while "list_from" is state.url in
  // either case.
  json.text("url", state.checked_url.empty() ? state.url : state.checked_url);
  json.optional_text("list_from", state.url);
  json.flag("list_kept", !state.list.empty());
  json.optional_text("etag", state.etag);
  json.optional_text("last_modified", state.last_modified);
  json.time("signed_at", state.signed_timestamp);
  json.time("last_check", state.last_check);
  json.time("last_change", state.last_change);
  json.time("next_check", state.next_check);
  json.optional_text("last_error", state.last_error);
  json.time("last_error_time", state.last_error_time);
  json.number("failures_in_a_row", state.failures);
  json.close('}');
}

void write_run(JsonWriter& json, const LiveRun& run) {
  json.open('{');
  json.number("pid", run.pid);
  json.text("mode", run.mode);
  json.time("started", run.started);
  // Writes the key alone; the list opened next is its value.
  json.next("screens");
  json.open('[');
  for (const LiveScreen& screen : run.screens) {
    json.next();
    json.open('{');
    json.optional_text("screen", screen.connector);
    json.flag("primary", screen.primary);
    json.optional_text("page", screen.page);
    json.time("since", screen.since);
    json.close('}');
  }
  json.close(']');
  json.close('}');
}

}  // namespace

std::string status_report(const std::optional<RemoteListState>& remote,
                          const std::vector<LiveRun>& runs) {
  std::string out;
  JsonWriter json(out);
  json.open('{');
  json.next("remote_list");
  if (remote) {
    write_remote(json, *remote);
  } else {
    // Goes straight into the writer's string, completing the member whose key next has just
    // written.
    out += "null";
  }
  json.next("runs");
  json.open('[');
  for (const LiveRun& run : runs) {
    json.next();
    write_run(json, run);
  }
  json.close(']');
  json.close('}');
  return out;
}

// A folder that cannot be had is no failure: its part of the report is null or an empty list, and
// the status is still 0.
int run_status_mode() {
  std::optional<RemoteListState> remote;
  if (const auto folder = remote_state_folder()) {
    RemoteListState state = load_remote_state(*folder);
    // A state equal to a default one holds nothing to report, so it is shown as null and not as an
    // object of empty members.
    if (!(state == RemoteListState{})) remote = std::move(state);
  }
  std::vector<LiveRun> runs;
  if (const auto folder = live_status_folder()) runs = live_runs(*folder);
  std::cout << status_report(remote, runs) << std::endl;
  return 0;
}

}  // namespace velune
