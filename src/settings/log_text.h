// The one-line log text of a StoredConfig, as printed after "Parsed
// StoredConfig: ".
#pragma once

#include <string>

#include "settings/stored_config.h"

namespace velune {

// StoredConfig { custom_sources: [Source { uri: "...", name: "..." }], selected_uri: "..." }
std::string log_text(const StoredConfig& config);

}  // namespace velune
