#include "settings/config_file.h"

#include <chrono>
#include <ctime>
#include <iostream>
#include <system_error>

#include "settings/file_io.h"
#include "settings/settings_folder.h"
#include "settings/stored_config_json.h"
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
  if (!text || !is_valid_utf8(*text)) return {};
  return read_stored_config(*text).value_or(StoredConfig{});
}

namespace {

// A save runs to its end in well under a second; a temporary file older
// than this was left by a save that was killed.
constexpr std::chrono::minutes kStaleTemporaryAge{5};

// A file with content that load_config could not use: the user may have
// edited it by hand, so a save must not simply overwrite it.
bool holds_unusable_settings(const std::filesystem::path& file) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(file, error) ||
      std::filesystem::file_size(file, error) == 0) {
    return false;
  }
  const auto text = read_whole_file(file);
  return !text || !is_valid_utf8(*text) || !read_stored_config(*text);
}

}  // namespace

bool save_config(const StoredConfig& config) {
  const auto path = config_file_path();
  if (!path) return true;
  const std::string text = file_text(config);
  std::cout << "Saving config: " << text << '\n' << std::flush;

  // Settings kept elsewhere through a link (as dotfile managers do): the
  // file the link names is replaced, in its own folder, and the link stays.
  const std::filesystem::path target = resolve_links(*path);
  remove_stale_temporaries(target, kStaleTemporaryAge);
  if (holds_unusable_settings(target)) {
    const auto kept = keep_aside(target, std::time(nullptr));
    if (!kept) {
      std::cerr << "velune: not saving over " << target.string()
                << ", which could not be read and could not be kept aside\n";
      return false;
    }
    std::cerr << "velune: " << target.string() << " could not be read; its content is kept in "
              << kept->string() << '\n';
  }
  if (const std::error_code error = replace_file(target, text)) {
    std::cerr << "velune: the settings could not be saved to " << target.string() << ": "
              << error.message() << '\n';
    return false;
  }
  return true;
}

}  // namespace velune
