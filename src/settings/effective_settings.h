// The settings every mode uses, each with where it comes from: the user's
// own files (or the system-wide defaults in place of a file the user does
// not have, or the built-in values), under the organisation's policies.
#pragma once

#include <filesystem>
#include <optional>
#include <vector>

#include "settings/policy_folder.h"
#include "settings/policy_in_force.h"
#include "settings/remote_rotation.h"
#include "settings/rotation.h"
#include "settings/stored_config.h"

namespace velune {

enum class SettingOrigin { built_in, defaults_file, user_file, policy_file };

struct SettingSource {
  SettingOrigin origin = SettingOrigin::built_in;
  std::filesystem::path file;  // empty when built in
  // The policy file whose "allow_user_sources": false took the user's own
  // sources out of the value.
  std::optional<std::filesystem::path> narrowed_by;
  bool operator==(const SettingSource&) const = default;
};

// One of the user's stored files as a run finds it: the user's own file
// when there is one (a file that cannot be used gives the built-in value,
// as it always has), else the first defaults file along $XDG_CONFIG_DIRS,
// else the built-in value. Each file on its own, never merged.
template <typename Record>
struct StoredLayer {
  Record value{};
  SettingSource source;
};

// What the settings are made of, as read.
struct SettingsInputs {
  StoredLayer<StoredConfig> config;
  StoredLayer<Rotation> rotation;
  PolicyFolderReading policies;
};

struct EffectiveSettings {
  // What every mode shows and runs.
  StoredConfig config;  // the user's own sources (none when not allowed), the selection
  Rotation rotation;
  std::vector<Source> organisation_sources;
  bool user_sources_allowed = true;
  std::optional<RemoteRotation> remote_rotation;

  struct Sources {
    SettingSource selected_uri;
    SettingSource custom_sources;  // the user's own
    SettingSource organisation_sources;
    SettingSource allow_user_sources;
    SettingSource rotation;
    SettingSource remote_rotation;
  } sources;

  // The user's values as they stand without any policy: what a save keeps
  // for what is locked, so that the user's choice comes back when the
  // policy goes.
  StoredLayer<StoredConfig> own_config;
  StoredLayer<Rotation> own_rotation;

  PolicyFolderReading policies;  // every policy file, with its verdict
  PolicyInForce in_force;
};

// An address a run may show while the user's own sources are not allowed:
// a built-in page's, or one of the organisation's sources.
bool organisation_allows(const EffectiveSettings& settings, std::string_view uri);

// The settings from what was read. Pure.
EffectiveSettings combine_settings(SettingsInputs inputs);

// Reads the user's files, the defaults in place of those the user lacks,
// and the policy folder. A file that is there but cannot be used costs one
// line on the error stream; the policy files' lines are left to the caller.
SettingsInputs read_settings_inputs();

// The settings every mode uses: read_settings_inputs and combine_settings,
// with a line on the error stream for each policy file not in force.
EffectiveSettings load_effective_settings();

}  // namespace velune
