#include "screen_saver/page_source.h"

#include "assets/assets.h"
#include "settings/builtin_catalogue.h"
#include "text/data_address.h"

namespace velune {

std::string source_of_address(std::string_view loaded) {
  if (!loaded.starts_with("data:")) return std::string(loaded);
  for (const Source& source : list_builtin_sources()) {
    const auto page = Assets::get(source.uri);
    if (page && data_address(page->data) == loaded) return source.uri;
  }
  return std::string(loaded);
}

}  // namespace velune
