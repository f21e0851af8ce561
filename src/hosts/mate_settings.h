// MATE Screensaver's settings through GSettings, as it reads them itself.
#pragma once

#include <optional>

#include "hosts/host_facts.h"

using GSettingsSchemaSource = struct _GSettingsSchemaSource;
using GSettingsBackend = struct _GSettingsBackend;

namespace velune::hosts {

// Its settings from the schemas (org.mate.screensaver and org.mate.session)
// of the source and the backend's values: the system's own with null for
// both. Nothing when the source lacks the schemas: MATE Screensaver is not
// installed.
std::optional<MateSettings> read_mate_settings(GSettingsSchemaSource* schemas = nullptr,
                                               GSettingsBackend* backend = nullptr);

}  // namespace velune::hosts
