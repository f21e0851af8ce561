#include "assets/asset_table.h"

#include <algorithm>
#include <string>

namespace velune {

std::optional<AssetFile> find_asset(const AssetTable& table, std::string_view path) {
  std::string wanted(path);
  std::replace(wanted.begin(), wanted.end(), '\\', '/');
  // string_view compares its bytes as unsigned char, which is the table's order.
  const auto found = std::lower_bound(
      table.files.begin(), table.files.end(), std::string_view(wanted),
      [](const EmbeddedFile& file, std::string_view key) { return file.path < key; });
  if (found == table.files.end() || found->path != wanted) return std::nullopt;
  return AssetFile{std::string_view(found->bytes, found->size), found->hash, found->last_modified,
                   found->created};
}

}  // namespace velune
