/*
 * Builds the page's JSON by asking, for each policy member in the fixed order of kPolicyMembers,
 * which file set it, then adds the sources and the permission from the same settings.
 */
#include "settings/managed_view.h"

#include "settings/stored_config_json.h"
#include "text/escape.h"

namespace velune {

std::string managed_page_text(const EffectiveSettings& settings) {
  std::string out = "{\"locks\":[";
  bool first = true;
  for (const PolicyMember member : kPolicyMembers) {
    const auto file = settings.in_force.source_of(member);
    if (!file) continue;
    // The index cannot decide the comma, as members without a file are passed over: with only
    // rotation set, its entry comes first and takes none.
    if (!first) out.push_back(',');
    first = false;
    out += "{\"member\":";
    append_json_string(out, member_name(member));
    out += ",\"file\":";
    append_json_string(out, file->string());
    out += ",\"file_name\":";
    append_json_string(out, file->filename().string());
    out.push_back('}');
  }
  out += "],\"organisation_sources\":";
  append_page_sources(out, settings.organisation_sources);
  out += ",\"user_sources_allowed\":";
  out += settings.user_sources_allowed ? "true" : "false";
  out.push_back('}');
  return out;
}

}  // namespace velune
