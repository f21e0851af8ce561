/*
 * Loads and saves the rotation beside the configuration file, with read_rotation as the judge of
 * the content in both directions. Loading falls back to a default Rotation whenever there is
 * nothing usable.
 */
#include "settings/rotation_file.h"

#include <iostream>
#include <system_error>

#include "settings/config_file.h"
#include "settings/file_io.h"
#include "settings/rotation_json.h"
#include "settings/stored_file.h"

namespace velune {

std::optional<std::filesystem::path> rotation_file_path() {
  const auto config = config_file_path();
  if (!config) return std::nullopt;
  return config->parent_path() / "rotation.json";
}

Rotation load_rotation() {
  const auto path = rotation_file_path();
  if (!path) return {};
  // With an error code exists does not throw; a failed check gives false and so also ends in the
  // silent default.
  std::error_code error;
  // A link to nowhere counts as no file, as for a missing one.
  if (!std::filesystem::exists(*path, error)) return {};
  const auto text = read_whole_file(*path);
  // An unreadable file and a refused text both end in the message below.
  if (const auto rotation = text ? read_rotation(*text) : std::nullopt) return *rotation;
  std::cerr << "velune: " << path->string() << " could not be read; no rotation is used\n";
  return {};
}

bool save_rotation(const Rotation& rotation) {
  const auto path = rotation_file_path();
  if (!path) return true;
  const std::string text = rotation_file_text(rotation);
  std::cout << "Saving rotation: " << text << '\n' << std::flush;
  // The check lets the save tell a file that load_rotation would refuse, which is kept aside
  // before it is replaced.
  return save_stored_file(
      *path, text, [](std::string_view stored) { return read_rotation(stored).has_value(); });
}

}  // namespace velune
