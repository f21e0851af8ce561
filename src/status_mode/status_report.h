// `velune --status`: what an admin asks of a machine over ssh or from
// Ansible, as JSON on the standard output, without a display: the remote
// list's address, validators, last check, change and error as kept, and
// each live run's screens with their pages and since when.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "settings/live_status.h"
#include "settings/remote_state.h"

namespace velune {

// Pretty JSON, two spaces a level. Times are written as UTC in ISO 8601
// ("2027-01-02T10:30:00Z"), null for never; a remote list that was never
// checked is null.
std::string status_report(const std::optional<RemoteListState>& remote,
                          const std::vector<LiveRun>& runs);

// Prints the report of this user's files; status 0.
int run_status_mode();

}  // namespace velune
