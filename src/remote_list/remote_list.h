// The rotation list from a server, kept up to date while a run lasts: the
// kept list at once, a check when the shared last check is `minutes` old
// and then every `minutes` (with a jitter), one process of the user at a
// time, and every answer that is not a good new list leaving the last good
// one in place. Runs on the thread's GLib main context.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "remote_list/fetch_timing.h"
#include "settings/remote_rotation.h"
#include "settings/remote_state.h"
#include "settings/rotation.h"

namespace velune {

// The list last accepted from the address (its bytes read afresh), or
// nothing: none kept, or one kept from another address.
std::optional<Rotation> kept_list(const RemoteListState& state, const std::string& url);

struct RemoteListOptions {
  std::filesystem::path state_folder;  // where the state is kept and shared
  std::string host_name;               // for "{hostname}"
  // For a test's own certificate authority and patience only (see
  // FetchRequest).
  std::string trusted_certificates_file{};
  std::chrono::milliseconds give_up = kFetchGiveUp;
};

// Keeps checking until destroyed. `changed` is called with each newly
// accepted list that differs from the one before (also one another process
// of the user fetched).
class RemoteList {
 public:
  virtual ~RemoteList() = default;
  // The list to show now: the last accepted, or nothing before there is one.
  virtual const std::optional<Rotation>& list() const = 0;
};

std::unique_ptr<RemoteList> start_remote_list(const RemoteRotation& remote,
                                              RemoteListOptions options,
                                              std::function<void(const Rotation&)> changed);

// The configured address with "{hostname}" filled in (also when it is
// refused), to name it in a line.
std::string shown_address(const RemoteRotation& remote, const std::string& host_name);

// The machine's host name, as "{hostname}" takes it.
std::string machine_host_name();

}  // namespace velune
