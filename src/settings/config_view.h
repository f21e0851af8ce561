// What the configuration page receives: the built-in sources, the user's own
// and the selection.
#pragma once

#include <string>
#include <vector>

#include "settings/stored_config.h"

namespace velune {

struct ConfigView {
  std::vector<Source> builtin_sources;
  std::vector<Source> custom_sources;
  std::string selected_uri;
  bool operator==(const ConfigView&) const = default;
};

}  // namespace velune
