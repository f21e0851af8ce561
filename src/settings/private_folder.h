// A folder only its user may enter: where the pages' website data (sign-in
// cookies among it) is kept.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace velune {

// Makes the folder ready for data of the current user alone:
// - missing, it is made with mode 0700, and so is each missing folder above
//   it (as the XDG rules ask for the base folders);
// - present, it must be a folder (a symbolic link to one will do) owned by
//   the current user; any permission it gives the group or others is taken
//   away, and none is ever added, not even to its owner.
// Nothing when the folder is ready, else why not, as one line of text.
std::optional<std::string> make_private_folder(const std::filesystem::path& folder);

}  // namespace velune
