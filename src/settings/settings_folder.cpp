#include "settings/settings_folder.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace velune {
namespace {

// The home folder in the password database entry of the current user.
std::optional<std::string> account_home_folder() {
  long suggested = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : 4096);
  passwd entry{};
  passwd* found = nullptr;
  int error = 0;
  while ((error = getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found)) == ERANGE &&
         buffer.size() < (1u << 20)) {
    buffer.resize(buffer.size() * 2);
  }
  if (error != 0 || found == nullptr || found->pw_dir == nullptr || *found->pw_dir == '\0') {
    return std::nullopt;
  }
  return std::string(found->pw_dir);
}

}  // namespace

std::optional<std::filesystem::path> xdg_config_folder(
    const char* xdg_config_home, const char* home,
    const std::function<std::optional<std::string>()>& account_home) {
  if (xdg_config_home != nullptr) {
    std::filesystem::path folder(xdg_config_home);
    // Relative values are to be ignored by the XDG rules.
    if (folder.is_absolute()) return folder;
  }
  if (home != nullptr && *home != '\0') return std::filesystem::path(home) / ".config";
  if (const auto folder = account_home()) return std::filesystem::path(*folder) / ".config";
  return std::nullopt;
}

std::optional<std::filesystem::path> roaming_settings_folder() {
  return xdg_config_folder(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"),
                           account_home_folder);
}

}  // namespace velune
