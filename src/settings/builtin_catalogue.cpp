/*
 * Derives the list of built-in sources from asset paths alone, without opening a file.
 */
#include "settings/builtin_catalogue.h"

#include <algorithm>
#include <string>

#include "assets/assets.h"

namespace velune {

std::vector<Source> builtin_sources_from_paths(std::span<const std::string_view> paths) {
  // One entry per folder, in the order the folders first appear.
  std::vector<Source> sources;
  for (const std::string_view path : paths) {
    if (!path.starts_with(kBuiltinPrefix)) continue;
    std::string_view name = path.substr(kBuiltinPrefix.size());
    // From "screensavers/rain/app.js" the prefix is gone by now, and cutting at the first slash
    // leaves "rain"; deeper files give the same name and add no second entry.
    name = name.substr(0, name.find('/'));
    const bool known = std::any_of(sources.begin(), sources.end(),
                                   [name](const Source& source) { return source.name == name; });
    if (!known) {
      std::string folder(name);
      // Braces evaluate left to right, so the uri is built before folder is moved from.
      sources.push_back({std::string(kBuiltinPrefix) + folder + "/index.html", std::move(folder)});
    }
  }
  return sources;
}

std::vector<Source> list_builtin_sources() {
  return builtin_sources_from_paths(Assets::paths());
}

}  // namespace velune
