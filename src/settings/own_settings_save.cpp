/*
 * Works out what may go into the user's own files by comparing what the page sent with the
 * effective settings. The two functions that decide write nothing themselves; the two that save
 * load the settings, ask them and pass on the result.
 */
#include "settings/own_settings_save.h"

#include <algorithm>
#include <iostream>

#include "settings/config_file.h"
#include "settings/rotation_file.h"

namespace velune {
namespace {

bool lists_uri(const std::vector<Source>& sources, std::string_view uri) {
  return std::any_of(sources.begin(), sources.end(),
                     [uri](const Source& source) { return source.uri == uri; });
}

}  // namespace

StoredConfig config_to_save(const StoredConfig& sent, const EffectiveSettings& now) {
  const StoredConfig& own = now.own_config.value;
  StoredConfig saved = sent;
  // With user sources not allowed, a selection equal to the effective one counts as untouched, so
  // the user's own stays; a different one is saved as sent.
  if (now.in_force.policy.selected_uri ||
      (!now.user_sources_allowed && sent.selected_uri == now.config.selected_uri)) {
    saved.selected_uri = own.selected_uri;
  }
  if (!now.user_sources_allowed) {
    saved.custom_sources = own.custom_sources;
    return saved;
  }
  // With A the organisation's and B the user's own, a sent list of A, B, C is saved as B, C.
  std::erase_if(saved.custom_sources, [&](const Source& source) {
    return lists_uri(now.organisation_sources, source.uri) &&
           !lists_uri(own.custom_sources, source.uri);
  });
  return saved;
}

std::optional<Rotation> rotation_to_save(const Rotation& sent, const EffectiveSettings& now) {
  if (now.in_force.policy.rotation) return std::nullopt;
  Rotation saved = sent;
  if (!now.user_sources_allowed) {
    for (const RotationPage& page : now.own_rotation.value.pages) {
      if (!organisation_allows(now, page.uri)) saved.pages.push_back(page);
    }
  }
  return saved;
}

bool save_own_config(const StoredConfig& sent) {
  return save_config(config_to_save(sent, load_effective_settings()));
}

bool save_own_rotation(const Rotation& sent) {
  // Loaded once, so the decision and the file named in the message come from the same settings.
  const EffectiveSettings now = load_effective_settings();
  const auto saved = rotation_to_save(sent, now);
  if (!saved) {
    std::cout << "Not saving rotation: it is set by " << now.sources.rotation.file.string() << '\n'
              << std::flush;
    return true;
  }
  return save_rotation(*saved);
}

}  // namespace velune
