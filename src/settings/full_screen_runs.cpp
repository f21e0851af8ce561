/*
 * Marking and asking get their path from the same function, so two processes see each other only
 * when their environment leads both to one folder.
 */
#include "settings/full_screen_runs.h"

#include <cstdlib>

#include "settings/private_folder.h"
#include "settings/settings_folder.h"

namespace velune {

std::optional<std::filesystem::path> full_screen_mark_file() {
  std::optional<std::filesystem::path> folder;
  // Unset, empty or relative values fall to the cache folder.
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime != nullptr && *runtime == '/') {
    folder = std::filesystem::path(runtime) / "velune";
  } else {
    folder = program_folder(XdgBase::cache);
  }
  // A true result means failure.
  if (!folder || make_private_folder(*folder)) return std::nullopt;
  return *folder / "full-screen-runs.mark";
}

LiveMark mark_full_screen_run() {
  const auto file = full_screen_mark_file();
  return file ? LiveMark::set(*file) : LiveMark{};
}

bool full_screen_run_live() {
  const auto file = full_screen_mark_file();
  return file && is_marked_live(*file);
}

}  // namespace velune
