/*
 * Finds, reads and writes the configuration file; loading and saving both get the path from
 * config_file_path, so either may create the folder.
 */
#include "settings/config_file.h"

#include <iostream>
#include <system_error>

#include "settings/file_io.h"
#include "settings/settings_folder.h"
#include "settings/stored_config_json.h"
#include "settings/stored_file.h"
#include "text/utf8.h"

namespace velune {

std::optional<std::filesystem::path> config_file_path() {
  const auto settings = roaming_settings_folder();
  if (!settings) return std::nullopt;
  const std::filesystem::path folder = *settings / "velune";
  // A failure here shows later, when the file can't be opened.
  std::error_code ignored;
  std::filesystem::create_directories(folder, ignored);
  return folder / "config.json";
}

StoredConfig load_config() {
  const auto path = config_file_path();
  if (!path) return {};
  const auto text = read_whole_file(*path);
  // Checked before parsing, so read_stored_config is given only valid UTF-8 here.
  if (!text || !is_valid_utf8(*text)) return {};
  return read_stored_config(*text).value_or(StoredConfig{});
}

bool save_config(const StoredConfig& config) {
  const auto path = config_file_path();
  if (!path) return true;
  const std::string text = file_text(config);
  std::cout << "Saving config: " << text << '\n' << std::flush;

  // The callback judges the old content, not the new text: save_stored_file keeps a non-empty file
  // aside when read_stored_config, the parser load_config uses, cannot make sense of it.
  return save_stored_file(
      *path, text, [](std::string_view stored) { return read_stored_config(stored).has_value(); });
}

}  // namespace velune
