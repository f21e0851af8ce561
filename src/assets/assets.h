// The read-only store of files built into the program.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace velune {

struct AssetFile {
  std::string_view data;                       // the file's bytes, living as long as the program
  std::array<std::uint8_t, 32> hash;           // SHA-256 of data
  std::optional<std::uint64_t> last_modified;  // seconds since 1970, at build time
  std::optional<std::uint64_t> created;
};

struct Assets {
  // Looks a file up by its path relative to the asset folder; backslashes
  // count as slashes, nothing else is normalised.
  static std::optional<AssetFile> get(std::string_view path);
  // Every stored path, sorted by byte order.
  static std::span<const std::string_view> paths();
};

}  // namespace velune
