/*
 * Works out the XDG base folders of the current user and the program's own folder inside them. The
 * choice is made in xdg_base_folder, which takes the variables' values and the home lookup as
 * arguments; the functions without such arguments pass in the environment and account_home_folder.
 * An absolute variable value wins, then HOME, then the password database, which is asked only when
 * the first two give nothing. Paths are only put together here: no folder is made or looked for.
 */
#include "settings/settings_folder.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace velune {
namespace {

// The program's own folder inside each base folder.
constexpr const char* kProgramFolder = "velune";

// The home folder in the password database entry of the current user.
std::optional<std::string> account_home_folder() {
  long suggested = sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf gives -1 when the system names no size, hence the 4096 to start from.
  std::vector<char> buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : 4096);
  passwd entry{};
  passwd* found = nullptr;
  int error = 0;
  // ERANGE means the entry did not fit, so the buffer doubles until it has reached 1 MiB: from
  // 4096, eight times at most.
  while ((error = getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found)) == ERANGE &&
         buffer.size() < (1u << 20)) {
    buffer.resize(buffer.size() * 2);
  }
  // A user without an entry gives error 0 and a null found, so both are tested.
  if (error != 0 || found == nullptr || found->pw_dir == nullptr || *found->pw_dir == '\0') {
    return std::nullopt;
  }
  // pw_dir points into buffer, so the text is copied out before buffer goes.
  return std::string(found->pw_dir);
}

// Each base folder's variable and its place under the home folder.
struct BaseFolder {
  const char* variable;
  // Must stay relative: joining an absolute path would drop the home folder before it.
  const char* under_home;
};

BaseFolder base_folder(XdgBase base) {
  switch (base) {
    case XdgBase::config:
      break;
    case XdgBase::data:
      return {"XDG_DATA_HOME", ".local/share"};
    case XdgBase::cache:
      return {"XDG_CACHE_HOME", ".cache"};
    case XdgBase::state:
      return {"XDG_STATE_HOME", ".local/state"};
  }
  return {"XDG_CONFIG_HOME", ".config"};
}

}  // namespace

std::optional<std::filesystem::path> xdg_base_folder(
    XdgBase base, const char* xdg_value, const char* home,
    const std::function<std::optional<std::string>()>& account_home) {
  // An empty value makes a path that is not absolute, so it counts as unset.
  if (xdg_value != nullptr) {
    std::filesystem::path folder(xdg_value);
    // Relative values are to be ignored by the XDG rules.
    if (folder.is_absolute()) return folder;
  }
  const std::filesystem::path under_home = base_folder(base).under_home;
  if (home != nullptr && *home != '\0') return std::filesystem::path(home) / under_home;
  // account_home must hold a function, as calling an empty one throws.
  if (const auto folder = account_home()) return std::filesystem::path(*folder) / under_home;
  return std::nullopt;
}

std::optional<std::filesystem::path> xdg_config_folder(
    const char* xdg_config_home, const char* home,
    const std::function<std::optional<std::string>()>& account_home) {
  return xdg_base_folder(XdgBase::config, xdg_config_home, home, account_home);
}

std::optional<std::filesystem::path> roaming_settings_folder() {
  return xdg_config_folder(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"),
                           account_home_folder);
}

std::optional<std::filesystem::path> program_folder(XdgBase base) {
  const auto folder = xdg_base_folder(base, std::getenv(base_folder(base).variable),
                                      std::getenv("HOME"), account_home_folder);
  if (!folder) return std::nullopt;
  return *folder / kProgramFolder;
}

std::optional<WebsiteDataFolders> website_data_folders_from(
    const char* xdg_data_home, const char* xdg_cache_home, const char* home,
    const std::function<std::optional<std::string>()>& account_home) {
  const auto data = xdg_base_folder(XdgBase::data, xdg_data_home, home, account_home);
  const auto cache = xdg_base_folder(XdgBase::cache, xdg_cache_home, home, account_home);
  // Both folders or neither, so a caller never gets half a pair.
  if (!data || !cache) return std::nullopt;
  return WebsiteDataFolders{*data / kProgramFolder, *cache / kProgramFolder};
}

std::optional<WebsiteDataFolders> website_data_folders() {
  return website_data_folders_from(std::getenv("XDG_DATA_HOME"), std::getenv("XDG_CACHE_HOME"),
                                   std::getenv("HOME"), account_home_folder);
}

}  // namespace velune
