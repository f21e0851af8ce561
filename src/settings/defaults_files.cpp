/*
 * Splits a colon-separated list into folders and returns the first velune file found along them,
 * so the order of the list decides which file wins.
 */
#include "settings/defaults_files.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <system_error>

namespace velune {

std::vector<std::filesystem::path> xdg_config_dirs(const char* value) {
  if (value == nullptr || *value == '\0') return {"/etc/xdg"};
  std::vector<std::filesystem::path> folders;
  const std::string_view list = value;
  std::size_t start = 0;
  // min turns npos into the end of the list: "/a:/b" gives 0 to 2, then 3 to 5, and start 6 ends
  // the loop.
  while (start <= list.size()) {
    const std::size_t end = std::min(list.find(':', start), list.size());
    const std::filesystem::path folder(list.substr(start, end - start));
    if (folder.is_absolute()) folders.push_back(folder);
    start = end + 1;
  }
  return folders;
}

std::optional<std::filesystem::path> find_defaults_file(
    const std::vector<std::filesystem::path>& folders, std::string_view name) {
  for (const std::filesystem::path& folder : folders) {
    std::filesystem::path file = folder / "velune" / name;
    // With an error code, a folder that cannot be searched does not throw; the search moves on to
    // the next.
    std::error_code error;
    if (std::filesystem::exists(file, error)) return file;
  }
  return std::nullopt;
}

std::optional<std::filesystem::path> defaults_file(std::string_view name) {
  return find_defaults_file(xdg_config_dirs(std::getenv("XDG_CONFIG_DIRS")), name);
}

}  // namespace velune
