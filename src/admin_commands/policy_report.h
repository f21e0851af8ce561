// velune --policy: the settings in effect for the user who runs it, each
// with where it comes from, and every policy file with its verdict.
#pragma once

#include <ostream>

#include "settings/effective_settings.h"

namespace velune {

// The report:
//   Policy folder /etc/velune/policies/managed:
//     50-site.json: in force
//     60-local.json: ignored: its group or others may write it (mode 0666)
//   Set in more than one policy file (the last wins):
//     selected_uri: 10-vendor.json, 50-site.json
//   Settings in effect:
//     selected_uri: "https://board.example/"
//       from the policy file /etc/velune/policies/managed/50-site.json
//     ...
// Values are written as JSON; the middle part only when there is one.
void write_policy_report(const EffectiveSettings& settings, std::ostream& out);

// Reads the settings (lines for files that cannot be used go to the error
// stream as in every run, the policy files' into the report) and writes
// the report on out. 0.
int run_policy_report(std::ostream& out);

}  // namespace velune
