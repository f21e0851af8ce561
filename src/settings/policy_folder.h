// The organisation's policy files: every "*.json" in one fixed folder,
// each trusted only when root alone may have written it, read in the byte
// order of their names.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "settings/policy.h"

namespace velune {

// Fixed, never taken from the environment or the command line: a lock
// that the user's environment could move would be no lock.
inline constexpr const char* kManagedPolicyFolder = "/etc/velune/policies/managed";

enum class PolicyVerdict {
  in_force,
  ignored,  // not trusted (owner, mode, kind) or not readable
  refused,  // the strict reader refused its text
};

struct PolicyFileReading {
  std::filesystem::path path;
  PolicyVerdict verdict = PolicyVerdict::in_force;
  std::string reason;                        // why not in force
  Policy policy;                             // in force only
  std::vector<std::string> unknown_members;  // skipped
};

struct PolicyFolderReading {
  std::filesystem::path folder;
  bool present = false;  // false: no folder, so no policy (nothing said)
  // Why the whole folder is ignored, when it is.
  std::optional<std::string> folder_problem;
  std::vector<PolicyFileReading> files;  // in the byte order of their names
};

// Reads the folder's policy files: names ending in ".json" that do not
// begin with a dot (the temporary files of editors and deployment tools
// do). The folder and each file must belong to trusted_owner (root for the
// program) and be writable by nobody else; a link is never followed.
PolicyFolderReading read_policy_folder(const std::filesystem::path& folder, uid_t trusted_owner);

// Why the folders above this one cannot be trusted ("/etc/velune: ..."):
// whoever may write one of them could put a folder of their own in place.
std::vector<std::string> folder_path_problems(const std::filesystem::path& folder,
                                              uid_t trusted_owner);

// The program's policies: kManagedPolicyFolder, the folders above it
// checked too, owned by root.
PolicyFolderReading read_managed_policies();

// One line for the error stream for each file not in force, or one for the
// folder when it is ignored whole.
std::vector<std::string> policy_problem_lines(const PolicyFolderReading& reading);

// Checks a file as an admin would before putting it in place: its content
// by the same rules, and whether the program would trust it inside the
// policy folder (owner root, no write for group or others, a regular
// file). A file that is inside that folder is also checked for what the
// program needs there: its name, that users may read it, and the folder.
// Anything wrong makes the verdict `refused`, with every reason.
PolicyFileReading check_policy_file(const std::filesystem::path& file);

}  // namespace velune
