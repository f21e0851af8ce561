// What the configuration page is told of the organisation's policies: the
// members that are locked and the file of each, the organisation's sources,
// and whether the user's own sources are allowed.
#pragma once

#include <string>

#include "settings/effective_settings.h"

namespace velune {

// Compact JSON, members in this order:
//   {"locks":[{"member":"selected_uri",
//              "file":"/etc/velune/policies/managed/50-site.json",
//              "file_name":"50-site.json"}, ...],
//    "organisation_sources":[{"uri":"...","name":"..."}, ...],
//    "user_sources_allowed":true}
// "locks" holds each member the policies in force set, in the order
// selected_uri, custom_sources, allow_user_sources, rotation,
// remote_rotation; with no policy in force it is empty.
std::string managed_page_text(const EffectiveSettings& settings);

}  // namespace velune
