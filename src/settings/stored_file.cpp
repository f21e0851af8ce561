#include "settings/stored_file.h"

#include <chrono>
#include <ctime>
#include <iostream>
#include <system_error>

#include "settings/file_io.h"
#include "text/utf8.h"

namespace velune {
namespace {

// A save runs to its end in well under a second; a temporary file older
// than this was left by a save that was killed.
constexpr std::chrono::minutes kStaleTemporaryAge{5};

// A file with content that its load could not use: the user may have
// edited it by hand, so a save must not simply overwrite it.
bool holds_unusable_text(const std::filesystem::path& file, const UsableText& usable) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(file, error) ||
      std::filesystem::file_size(file, error) == 0) {
    return false;
  }
  const auto text = read_whole_file(file);
  return !text || !is_valid_utf8(*text) || !usable(*text);
}

}  // namespace

bool save_stored_file(const std::filesystem::path& path, std::string_view text,
                      const UsableText& usable) {
  // Settings kept elsewhere through a link (as dotfile managers do): the
  // file the link names is replaced, in its own folder, and the link stays.
  const std::filesystem::path target = resolve_links(path);
  remove_stale_temporaries(target, kStaleTemporaryAge);
  if (holds_unusable_text(target, usable)) {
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
