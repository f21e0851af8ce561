#include "settings/private_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace velune {

namespace {

constexpr mode_t kPrivate = S_IRWXU;
constexpr mode_t kGroupAndOthers = S_IRWXG | S_IRWXO;

std::string failure(const std::filesystem::path& folder, std::string_view what, int error) {
  return std::string(what) + " " + folder.string() + ": " + std::strerror(error);
}

}  // namespace

std::optional<std::string> make_private_folder(const std::filesystem::path& folder) {
  if (!folder.is_absolute()) return folder.string() + " is not an absolute path";

  // From the top down, so that each missing folder is made private at once
  // (mkdir's mode, which the umask can only narrow) and never exists looser.
  std::filesystem::path made;
  for (const auto& part : folder.lexically_normal()) {
    if (part.empty()) continue;  // the empty last part of a trailing slash
    made /= part;
    if (mkdir(made.c_str(), kPrivate) != 0 && errno != EEXIST) {
      return failure(made, "cannot make the folder", errno);
    }
  }

  struct stat status {};
  if (stat(made.c_str(), &status) != 0) return failure(made, "cannot look at", errno);
  if (!S_ISDIR(status.st_mode)) return made.string() + " is not a folder";
  if (status.st_uid != geteuid()) return made.string() + " belongs to another user";
  if ((status.st_mode & kGroupAndOthers) != 0 &&
      chmod(made.c_str(), status.st_mode & ~kGroupAndOthers & 07777) != 0) {
    return failure(made, "cannot make private", errno);
  }
  return std::nullopt;
}

}  // namespace velune
