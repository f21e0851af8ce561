// Saving what the configuration page sends under the policies in force:
// only what is the user's to choose is written, so that a locked value is
// never copied into the user's files and the user's own choice comes back
// when the policy goes.
#pragma once

#include <optional>

#include "settings/effective_settings.h"
#include "settings/rotation.h"
#include "settings/stored_config.h"

namespace velune {

// The configuration to write for what the page sent:
// - a locked selection keeps the user's own;
// - with the user's own sources not allowed, the user's own list is kept,
//   and so is the user's own selection when the page left it as shown;
// - the organisation's sources are left out of the user's list (unless the
//   user's own list holds the same address).
StoredConfig config_to_save(const StoredConfig& sent, const EffectiveSettings& now);

// The rotation to write; nothing while the rotation is locked. With the
// user's own sources not allowed, the user's pages the page could not show
// are kept, after the ones it sent.
std::optional<Rotation> rotation_to_save(const Rotation& sent, const EffectiveSettings& now);

// Saves what the page sent, by the rules above and the policies as they
// are now (read afresh). As save_config / save_rotation; a locked rotation
// is not written, with a line on the standard output saying so, and counts
// as saved.
bool save_own_config(const StoredConfig& sent);
bool save_own_rotation(const Rotation& sent);

}  // namespace velune
