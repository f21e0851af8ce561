/*
 * Turns one EffectiveSettings into plain text, in three parts: the policy folder with a verdict
 * for each file, the members that several files set, and the values in effect with their origins.
 * Reading and combining the settings is done before any writing, so the writers only format what
 * they are handed and decide no setting themselves. The small text helpers return strings without
 * a line end; the writers add the layout around them.
 */
#include "admin_commands/policy_report.h"

#include "settings/rotation_json.h"
#include "settings/stored_config_json.h"
#include "text/escape.h"

namespace velune {
namespace {

std::string source_text(const SettingSource& source) {
  std::string text;
  switch (source.origin) {
    case SettingOrigin::built_in:
      text = "built in";
      break;
    case SettingOrigin::defaults_file:
      text = "from the defaults file " + source.file.string();
      break;
    case SettingOrigin::user_file:
      text = "from the user's file " + source.file.string();
      break;
    case SettingOrigin::policy_file:
      text = "from the policy file " + source.file.string();
      break;
  }
  // Independent of the origin above: the suffix names a second file, the one whose
  // allow_user_sources took the user's own sources out of the value.
  if (source.narrowed_by) {
    text += ", less the user's own sources (allow_user_sources in " + source.narrowed_by->string() +
            ")";
  }
  return text;
}

std::string sources_text(const std::vector<Source>& sources) {
  std::string text;
  append_page_sources(text, sources);
  return text;
}

void write_setting(std::ostream& out, std::string_view label, const std::string& value,
                   const SettingSource& source) {
  out << "  " << label << ": " << value << "\n    " << source_text(source) << '\n';
}

std::string verdict_text(const PolicyFileReading& file) {
  switch (file.verdict) {
    // Leaves the switch rather than returning, because a file in force may still have unknown
    // members to list below.
    case PolicyVerdict::in_force:
      break;
    case PolicyVerdict::ignored:
      return "ignored: " + file.reason;
    case PolicyVerdict::refused:
      return "refused: " + file.reason;
  }
  std::string text = "in force";
  if (!file.unknown_members.empty()) {
    text += "; unknown members skipped:";
    for (const std::string& member : file.unknown_members) text += " " + json_string(member);
  }
  return text;
}

void write_policy_files(const PolicyFolderReading& policies, std::ostream& out) {
  out << "Policy folder " << policies.folder.string() << ':';
  // The heading has no line end yet, so each early return finishes that same line; only a folder
  // with files to list gets past all three checks.
  if (!policies.present) {
    out << " none (there is no such folder)\n";
    return;
  }
  if (policies.folder_problem) {
    out << " ignored, so no setting is locked: " << *policies.folder_problem << '\n';
    return;
  }
  if (policies.files.empty()) {
    out << " no policy files\n";
    return;
  }
  out << '\n';
  for (const PolicyFileReading& file : policies.files) {
    out << "  " << file.path.filename().string() << ": " << verdict_text(file) << '\n';
  }
}

void write_set_twice(const PolicyInForce& in_force, std::ostream& out) {
  bool heading = false;
  for (const PolicyMember member : kPolicyMembers) {
    // The member's enum value is the index into set_by, so the two must stay in step.
    const auto& files = in_force.set_by[static_cast<std::size_t>(member)];
    if (files.size() < 2) continue;
    // Written at the first member with two or more files, so a report without such members has no
    // heading. With 10-vendor.json and 50-site.json in one entry, the line reads "10-vendor.json,
    // 50-site.json"; "the last wins" holds only while set_by keeps the order in which files are
    // applied.
    if (!heading) out << "Set in more than one policy file (the last wins):\n";
    heading = true;
    out << "  " << member_name(member) << ':';
    for (std::size_t index = 0; index < files.size(); ++index) {
      out << (index == 0 ? " " : ", ") << files[index].filename().string();
    }
    out << '\n';
  }
}

}  // namespace

void write_policy_report(const EffectiveSettings& settings, std::ostream& out) {
  write_policy_files(settings.policies, out);
  write_set_twice(settings.in_force, out);
  const EffectiveSettings::Sources& sources = settings.sources;
  out << "Settings in effect:\n";
  write_setting(out, "selected_uri", json_string(settings.config.selected_uri),
                sources.selected_uri);
  write_setting(out, "custom_sources (the user's own)",
                sources_text(settings.config.custom_sources), sources.custom_sources);
  write_setting(out, "custom_sources (the organisation's)",
                sources_text(settings.organisation_sources), sources.organisation_sources);
  write_setting(out, "allow_user_sources", settings.user_sources_allowed ? "true" : "false",
                sources.allow_user_sources);
  write_setting(out, "rotation", rotation_page_text(settings.rotation), sources.rotation);
  // The setting is optional and must be tested before it is dereferenced; its source is written
  // even when the value is "none".
  write_setting(out, "remote_rotation",
                settings.remote_rotation ? remote_rotation_text(*settings.remote_rotation) : "none",
                sources.remote_rotation);
  out.flush();
}

// Returns 0 even when a policy file was refused: the verdict is in the text, unlike
// run_check_policy, which reports it in its status.
int run_policy_report(std::ostream& out) {
  write_policy_report(combine_settings(read_settings_inputs()), out);
  return 0;
}

}  // namespace velune
