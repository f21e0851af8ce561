#include "settings/rotation_file.h"

#include <iostream>
#include <utility>

#include "settings/config_file.h"
#include "settings/file_io.h"
#include "settings/rotation_json.h"

namespace velune {

std::optional<std::filesystem::path> rotation_file_path() {
  const auto config = config_file_path();
  if (!config) return std::nullopt;
  return config->parent_path() / "rotation.json";
}

Rotation load_rotation() {
  const auto path = rotation_file_path();
  if (!path) return {};
  // A missing file is silent; one that is there but refused has its line.
  const auto text = load_stored_text(*path);
  if (!text) return {};
  if (auto rotation = read_rotation(*text)) return *std::move(rotation);
  std::cerr << "velune: " << path->string() << " could not be read; no rotation is used\n";
  return {};
}

bool save_rotation(const Rotation& rotation) {
  const auto path = rotation_file_path();
  if (!path) return true;
  const std::string text = rotation_file_text(rotation);
  std::cout << "Saving rotation: " << text << '\n' << std::flush;
  return save_stored_file(
      *path, text, [](std::string_view stored) { return read_rotation(stored).has_value(); });
}

}  // namespace velune
