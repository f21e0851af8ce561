// The records of the stored configuration.
#pragma once

#include <string>
#include <vector>

namespace velune {

// One screen-saver source.
struct Source {
  std::string uri;   // where the page comes from
  std::string name;  // what the source list shows
  bool operator==(const Source&) const = default;
};

// The content of the configuration file. The default is no sources and no
// selection.
struct StoredConfig {
  std::vector<Source> custom_sources;
  std::string selected_uri;  // empty when none is chosen
  bool operator==(const StoredConfig&) const = default;
};

}  // namespace velune
