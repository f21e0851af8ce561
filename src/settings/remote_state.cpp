/*
 * Keeps what is known of a remote list in one JSON file inside a private folder. load_remote_state
 * falls back to a default state when there is no usable text, so its caller needs no error path.
 * save_remote_state makes the folder ready first, then stores the text built by
 * remote_state_file_text. Writer and reader must agree on names and ranges, since
 * read_remote_state also serves the save as its test of a stored text.
 */
#include "settings/remote_state.h"

#include <iostream>
#include <utility>

#include "settings/file_io.h"
#include "settings/json_cursor.h"
#include "settings/json_record.h"
#include "settings/private_folder.h"
#include "settings/settings_folder.h"
#include "text/escape.h"
#include "text/utf8.h"

namespace velune {
namespace {

constexpr std::string_view kStateFile = "state.json";

// Seconds since 1970, as far as a stored time goes.
constexpr long long kLatestTime = 999'999'999'999'999;

bool read_time(JsonCursor& cursor, std::int64_t& time) {
  return read_integer_into(cursor, time, 0, kLatestTime);
}

}  // namespace

std::optional<RemoteListState> read_remote_state(std::string_view json_text) {
  if (!is_valid_utf8(json_text)) return std::nullopt;
  RemoteListState state;
  JsonCursor cursor{json_text};
  // Builds the reader of one field around a reference to it, so state must outlive the read_record
  // call.
  const auto text = [](std::string& target) {
    return [&target](JsonCursor& at) { return read_string_into(at, target); };
  };
  const auto time = [](std::int64_t& target) {
    return [&target](JsonCursor& at) { return read_time(at, target); };
  };
  // The false lets a member be absent, so "{}" reads as a default state. One value of the wrong
  // kind or out of range refuses the whole text: a state with a negative time or 1000001 failures
  // would not read back once written.
  const bool read = read_record(
      cursor, {{"url", text(state.url), false},
               {"list", text(state.list), false},
               {"etag", text(state.etag), false},
               {"last_modified", text(state.last_modified), false},
               {"signed_timestamp", time(state.signed_timestamp), false},
               {"checked_url", text(state.checked_url), false},
               {"last_check", time(state.last_check), false},
               {"last_change", time(state.last_change), false},
               {"next_check", time(state.next_check), false},
               {"last_error", text(state.last_error), false},
               {"last_error_time", time(state.last_error_time), false},
               {"failures",
                [&](JsonCursor& at) { return read_integer_into(at, state.failures, 0, 1'000'000); },
                false}});
  // Whitespace may follow the record, as after a final line break; any other text there makes the
  // whole state unreadable.
  cursor.skip_whitespace();
  if (!read || !cursor.at_end()) return std::nullopt;
  return state;
}

std::string remote_state_file_text(const RemoteListState& state) {
  std::string out = "{";
  bool first = true;
  const auto key = [&](std::string_view name) {
    // The comma goes before each member but the first, so the last one needs no special case.
    out += first ? "\n  " : ",\n  ";
    first = false;
    append_json_string(out, name);
    out += ": ";
  };
  const auto text = [&](std::string_view name, std::string_view value) {
    key(name);
    append_json_string(out, value);
  };
  const auto number = [&](std::string_view name, std::int64_t value) {
    key(name);
    out += std::to_string(value);
  };
  text("url", state.url);
  text("list", state.list);
  text("etag", state.etag);
  text("last_modified", state.last_modified);
  number("signed_timestamp", state.signed_timestamp);
  text("checked_url", state.checked_url);
  number("last_check", state.last_check);
  number("last_change", state.last_change);
  number("next_check", state.next_check);
  text("last_error", state.last_error);
  number("last_error_time", state.last_error_time);
  number("failures", state.failures);
  out += "\n}";
  return out;
}

std::optional<std::filesystem::path> remote_state_folder() {
  const auto folder = program_folder(XdgBase::state);
  if (!folder) return std::nullopt;
  return *folder / "remote";
}

RemoteListState load_remote_state(const std::filesystem::path& folder) {
  const std::filesystem::path path = folder / kStateFile;
  const auto text = load_stored_text(path);
  // Without text the default state is returned with no message from here; text that does not read
  // as a state is reported below and also gives the default.
  if (!text) return {};
  if (auto state = read_remote_state(*text)) return *std::move(state);
  std::cerr << "velune: " << path.string() << " could not be read; no remote list is kept\n";
  return {};
}

bool save_remote_state(const std::filesystem::path& folder, const RemoteListState& state) {
  // Must come before the write: it creates the folder if missing and takes away what the group and
  // others may do there. On failure nothing is written.
  if (const auto problem = make_private_folder(folder)) {
    std::cerr << "velune: the remote list's state cannot be kept: " << *problem << '\n';
    return false;
  }
  return save_stored_file(
      folder / kStateFile, remote_state_file_text(state),
      [](std::string_view stored) { return read_remote_state(stored).has_value(); });
}

}  // namespace velune
