// Whether a policy file or folder can be trusted: only its owner (root for
// the program) may have written what it says, so nobody else can lock or
// unlock a setting.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace velune {

// What the file system tells of a file, as lstat or fstat give it.
struct FileFacts {
  mode_t mode = 0;  // st_mode, the kind of file included
  uid_t owner = 0;  // st_uid
};

// Why a policy file cannot be trusted, each reason in a few words; none
// when it can. It must be a regular file (not a link to one), owned by the
// trusted owner, and neither its group nor others may write it.
std::vector<std::string> policy_file_problems(const FileFacts& facts, uid_t trusted_owner);

// The same for a folder on the way to the policy files (the policy folder
// itself and each above it): a folder, owned by the trusted owner, that
// neither its group nor others may write.
std::vector<std::string> policy_folder_problems(const FileFacts& facts, uid_t trusted_owner);

// The problems joined into one line's text.
std::string joined(const std::vector<std::string>& problems);

}  // namespace velune
