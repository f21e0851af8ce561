// What the configuration window shows of the rotation list from a server,
// read-only: its address ("{hostname}" filled in), when it was last checked
// and last changed, the last error, and the list kept from it.
#pragma once

#include <string>

#include "settings/remote_rotation.h"
#include "settings/remote_state.h"

namespace velune {

// Compact JSON for the page's loadRemoteList: {"url":...,"minutes":5,
// "last_check":<seconds since 1970, 0 for never>,"last_change":...,
// "last_error":"" or why,"list":<the kept list's page text, or null>}.
// The state counts only when it is of this address.
std::string remote_list_page_text(const RemoteRotation& remote, const std::string& host_name,
                                  const RemoteListState& state);

}  // namespace velune
