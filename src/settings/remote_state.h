// What is kept of the rotation list from a server between runs, and shared
// by every process of the user: the last accepted list's exact bytes, its
// validators, and when it was last checked, changed and refused. State, not
// cache: $XDG_STATE_HOME/velune/remote/state.json, through the one save
// path.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace velune {

struct RemoteListState {
  std::string url{};   // the address the list came from ({hostname} filled in)
  std::string list{};  // the accepted list's bytes; empty: none accepted yet
  std::string etag{};  // the validators of the answer that brought it
  std::string last_modified{};
  std::int64_t signed_timestamp = 0;  // its signature's timestamp; 0: unsigned
  // The address the times and the failures below are of: the shared wait
  // holds only for it.
  std::string checked_url{};
  // Seconds since 1970; 0: never.
  std::int64_t last_check = 0;   // the last answer, good or bad
  std::int64_t last_change = 0;  // the last list accepted that differed
  std::int64_t next_check = 0;   // no process fetches before this
  std::string last_error{};      // why the last failed check failed; empty: it did not
  std::int64_t last_error_time = 0;
  int failures = 0;  // checks failed in a row
  bool operator==(const RemoteListState&) const = default;
};

// The strict reader of the stored file (a key twice or a wrong type refuses
// it; unknown members are skipped; every member may be left out).
std::optional<RemoteListState> read_remote_state(std::string_view json_text);

// Pretty JSON, two spaces, members in the record's order.
std::string remote_state_file_text(const RemoteListState& state);

// $XDG_STATE_HOME/velune/remote (else ~/.local/state/velune/remote), not
// made; nothing when no home can be had.
std::optional<std::filesystem::path> remote_state_folder();

// The state in that folder: nothing kept (no file, or a refused one, which
// costs a line naming it) gives the empty state.
RemoteListState load_remote_state(const std::filesystem::path& folder);

// Saves it whole or not at all, making the folder (private to the user)
// on the way; false, with a line on the error stream, when it could not.
bool save_remote_state(const std::filesystem::path& folder, const RemoteListState& state);

}  // namespace velune
