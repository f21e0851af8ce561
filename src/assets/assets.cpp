#include "assets/assets.h"

#include "assets/asset_table.h"

namespace velune {

namespace generated {
// Written at build time from the staged asset folder.
AssetTable builtin_asset_table();
}  // namespace generated

std::optional<AssetFile> Assets::get(std::string_view path) {
  return find_asset(generated::builtin_asset_table(), path);
}

std::span<const std::string_view> Assets::paths() {
  return generated::builtin_asset_table().paths;
}

}  // namespace velune
