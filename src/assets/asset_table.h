// A table of embedded files as the build-time generator writes it, and the
// lookup in it. Assets serves the program's own table; tests use their own.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "assets/assets.h"

namespace velune {

// One file of a generated table. Plain data, so that a table is constant
// from the start of the program.
struct EmbeddedFile {
  std::string_view path;
  const char* bytes;
  std::size_t size;
  std::array<std::uint8_t, 32> hash;
  std::optional<std::uint64_t> last_modified;
  std::optional<std::uint64_t> created;
};

struct AssetTable {
  std::span<const EmbeddedFile> files;      // sorted by path in byte order
  std::span<const std::string_view> paths;  // the same paths, same order
};

// Looks a path up in a table; backslashes count as slashes, nothing else is
// normalised.
std::optional<AssetFile> find_asset(const AssetTable& table, std::string_view path);

}  // namespace velune
