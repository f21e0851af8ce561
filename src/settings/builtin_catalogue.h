// The built-in screen savers, derived from the paths of the asset store.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "settings/stored_config.h"

namespace velune {

inline constexpr std::string_view kBuiltinPrefix = "screensavers/";

// One source per folder directly under "screensavers/" in the paths, with
// uri "screensavers/<folder>/index.html" and the folder as name.
std::vector<Source> builtin_sources_from_paths(std::span<const std::string_view> paths);

// The catalogue of this program's own asset store.
std::vector<Source> list_builtin_sources();

}  // namespace velune
