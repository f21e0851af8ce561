/*
 * Builds the settings of a run in two stages: reading, which touches files and the environment,
 * and combining, which works on what was read. A stored file gives one layer, and the policy
 * members that are set then replace its values. A record of its origin goes with each value, and
 * the user's unrestricted values are kept beside the result. Whether user sources are allowed is
 * settled before the selection and the rotation, which are filtered by it.
 */
#include "settings/effective_settings.h"

#include <algorithm>
#include <iostream>
#include <system_error>
#include <utility>

#include "journal/journal.h"
#include "settings/builtin_catalogue.h"
#include "settings/config_file.h"
#include "settings/defaults_files.h"
#include "settings/file_io.h"
#include "settings/rotation_file.h"
#include "settings/rotation_json.h"
#include "settings/stored_config_json.h"

namespace velune {
namespace {

template <typename Record>
using LoadUser = Record (*)();
template <typename Record>
using ReadText = std::optional<Record> (*)(std::string_view);

// The user's file when it is there, else the first defaults file, else the
// built-in value.
template <typename Record>
StoredLayer<Record> read_layer(const std::optional<std::filesystem::path>& user_file,
                               LoadUser<Record> load_user, std::string_view name,
                               ReadText<Record> read_text) {
  std::error_code error;
  // The existence of the user's file settles the layer: load_user's result stands even when that
  // file is damaged, and the defaults are not tried. An error while checking counts as no file,
  // since this overload then returns false.
  if (user_file && std::filesystem::exists(*user_file, error)) {
    return {load_user(), {SettingOrigin::user_file, *user_file, {}}};
  }
  const auto defaults = defaults_file(name);
  if (!defaults) return {};
  const auto text = load_stored_text(*defaults);  // says why when it cannot be read
  if (!text) return {};
  // Defaults that do not parse lead to the built-in value; folders further along the list are not
  // tried.
  if (auto value = read_text(*text)) {
    return {std::move(*value), {SettingOrigin::defaults_file, *defaults, {}}};
  }
  std::cerr << "velune: " << defaults->string()
            << " could not be read; the built-in settings are used\n";
  return {};
}

SettingSource from_policy(const PolicyInForce& in_force, PolicyMember member) {
  return {SettingOrigin::policy_file, in_force.source_of(member).value_or(""), {}};
}

SettingSource narrowed(SettingSource source, const std::filesystem::path& by) {
  source.narrowed_by = by;
  return source;
}

}  // namespace

bool organisation_allows(const EffectiveSettings& settings, std::string_view uri) {
  // An empty address stands for the default saver, so it passes like the built-in pages; other
  // addresses must equal an organisation source exactly.
  if (uri.empty() || uri.starts_with(kBuiltinPrefix)) return true;
  return std::any_of(settings.organisation_sources.begin(), settings.organisation_sources.end(),
                     [uri](const Source& source) { return source.uri == uri; });
}

EffectiveSettings combine_settings(SettingsInputs inputs) {
  EffectiveSettings settings;
  // Combined before the next line moves the policies out of inputs; in the other order this would
  // read a moved-from value.
  settings.in_force = combine_policies(inputs.policies.files);
  settings.policies = std::move(inputs.policies);
  settings.own_config = std::move(inputs.config);
  settings.own_rotation = std::move(inputs.rotation);
  const PolicyInForce& in_force = settings.in_force;
  const Policy& policy = in_force.policy;
  EffectiveSettings::Sources& sources = settings.sources;

  if (policy.custom_sources) {
    settings.organisation_sources = *policy.custom_sources;
    sources.organisation_sources = from_policy(in_force, PolicyMember::custom_sources);
  }
  if (policy.allow_user_sources) {
    settings.user_sources_allowed = *policy.allow_user_sources;
    sources.allow_user_sources = from_policy(in_force, PolicyMember::allow_user_sources);
  }
  // Used below just when user sources are off, which takes a policy, so it then holds what
  // from_policy recorded.
  const std::filesystem::path& narrowing = sources.allow_user_sources.file;

  if (settings.user_sources_allowed) {
    settings.config.custom_sources = settings.own_config.value.custom_sources;
    sources.custom_sources = settings.own_config.source;
  } else {
    sources.custom_sources = sources.allow_user_sources;
  }

  if (policy.selected_uri) {
    settings.config.selected_uri = *policy.selected_uri;
    sources.selected_uri = from_policy(in_force, PolicyMember::selected_uri);
  } else {
    settings.config.selected_uri = settings.own_config.value.selected_uri;
    sources.selected_uri = settings.own_config.source;
    // A selection set by policy skips this check. A user's choice that is not allowed is cleared
    // to the empty address, while own_config keeps it.
    if (!settings.user_sources_allowed &&
        !organisation_allows(settings, settings.config.selected_uri)) {
      settings.config.selected_uri.clear();
      sources.selected_uri = narrowed(sources.selected_uri, narrowing);
    }
  }

  if (policy.rotation) {
    settings.rotation = *policy.rotation;
    sources.rotation = from_policy(in_force, PolicyMember::rotation);
  } else {
    settings.rotation = settings.own_rotation.value;
    sources.rotation = settings.own_rotation.source;
    if (!settings.user_sources_allowed) {
      std::vector<RotationPage>& pages = settings.rotation.pages;
      const auto kept = std::remove_if(pages.begin(), pages.end(), [&](const RotationPage& page) {
        return !organisation_allows(settings, page.uri);
      });
      // Compared before the erase, which invalidates kept. With the pages built-in, foreign,
      // organisation, kept points at index 2, so one page goes and the source is marked; when
      // nothing is removed there is no mark.
      if (kept != pages.end()) sources.rotation = narrowed(sources.rotation, narrowing);
      pages.erase(kept, pages.end());
    }
  }

  // This one has no user layer: without a policy it stays empty.
  if (policy.remote_rotation) {
    settings.remote_rotation = policy.remote_rotation;
    sources.remote_rotation = from_policy(in_force, PolicyMember::remote_rotation);
  }
  return settings;
}

SettingsInputs read_settings_inputs() {
  SettingsInputs inputs;
  inputs.config =
      read_layer<StoredConfig>(config_file_path(), load_config, "config.json", read_stored_config);
  inputs.rotation =
      read_layer<Rotation>(rotation_file_path(), load_rotation, "rotation.json", read_rotation);
  inputs.policies = read_managed_policies();
  return inputs;
}

EffectiveSettings load_effective_settings() {
  EffectiveSettings settings = combine_settings(read_settings_inputs());
  // Each also a journal entry of its own kind, where the journal listens.
  for (const std::string& line : policy_problem_lines(settings.policies)) {
    report(JournalKind::policy_refused, line);
  }
  return settings;
}

}  // namespace velune
