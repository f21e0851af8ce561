/*
 * Reads a folder of policy files, giving each file a verdict and a reason, and checks a single
 * file before it is put there. read_policy_folder opens and judges the folder, lists its names,
 * then passes each through read_entry and read_trusted, where a file is judged before it is opened
 * and compared again afterwards. A bad file costs only itself, while a bad folder leaves no files
 * in the reading. read_managed_policies adds the folders above, and check_policy_file gathers
 * problems instead of stopping at the first.
 */
#include "settings/policy_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "settings/file_io.h"
#include "settings/policy_json.h"
#include "settings/policy_trust.h"
#include "settings/unique_fd.h"

namespace velune {
namespace {

FileFacts facts_of(const struct stat& status) {
  return FileFacts{status.st_mode, status.st_uid};
}

std::string error_text(int error) {
  return std::strerror(error);
}

bool is_policy_name(const std::string& name) {
  // The match is case-sensitive: "a.json" (6 characters) passes, "a.JSON" does not, and a bare
  // ".json" already fails the length test.
  return name.size() > 5 && name.ends_with(".json") && !name.starts_with(".");
}

// The names of the policy files in the open folder, in byte order.
std::optional<std::vector<std::string>> policy_names(int folder_fd, std::string& error) {
  // closedir also closes the descriptor under the listing, so the listing gets a duplicate and
  // folder_fd stays open for the fstatat and openat calls that follow.
  const int listing_fd = ::dup(folder_fd);
  if (listing_fd < 0) {
    error = error_text(errno);
    return std::nullopt;
  }
  // unique_ptr calls closedir only on a non-null pointer. When fdopendir fails, the duplicate
  // still belongs to this function and is closed by hand, after errno has become text because
  // close may change it.
  const std::unique_ptr<DIR, int (*)(DIR*)> listing(::fdopendir(listing_fd), ::closedir);
  if (!listing) {
    error = error_text(errno);
    ::close(listing_fd);
    return std::nullopt;
  }
  std::vector<std::string> names;
  while (const dirent* entry = ::readdir(listing.get())) {
    std::string name = entry->d_name;
    if (is_policy_name(name)) names.push_back(std::move(name));
  }
  // std::string compares as unsigned bytes: the order of the names' bytes.
  std::sort(names.begin(), names.end());
  return names;
}

PolicyFileReading not_in_force(PolicyFileReading reading, PolicyVerdict verdict,
                               std::string reason) {
  reading.verdict = verdict;
  reading.reason = std::move(reason);
  return reading;
}

// Reads the text of a file already judged trustworthy, opened without
// following a link; the verdict on its content.
PolicyFileReading read_trusted(PolicyFileReading reading, const UniqueFd& file,
                               const struct stat& judged) {
  struct stat opened {};
  // fstat asks the open descriptor, not the name, so it describes the very file whose bytes are
  // read next.
  if (::fstat(file.get(), &opened) != 0) {
    return not_in_force(std::move(reading), PolicyVerdict::ignored,
                        "it cannot be read (" + error_text(errno) + ")");
  }
  // Replaced between the look and the open: what was judged is gone.
  if (opened.st_dev != judged.st_dev || opened.st_ino != judged.st_ino ||
      opened.st_uid != judged.st_uid || opened.st_mode != judged.st_mode) {
    // A chmod or chown in between counts as a change too, for example 0644 when judged and 0664
    // once open. Size and times are not compared.
    return not_in_force(std::move(reading), PolicyVerdict::ignored, "it changed while it was read");
  }
  const StoredFileRead read = read_open_file(file.get());
  if (read.status != StoredFileStatus::read) {
    return not_in_force(std::move(reading), PolicyVerdict::ignored,
                        "it cannot be read (" + read.reason + ")");
  }
  PolicyText text = read_policy(read.contents);
  reading.unknown_members = std::move(text.unknown_members);
  if (!text.policy) return not_in_force(std::move(reading), PolicyVerdict::refused, text.refusal);
  reading.policy = std::move(*text.policy);
  return reading;
}

// One entry of the open folder, looked at before it is opened, so that a
// FIFO or a device is never opened at all.
std::optional<PolicyFileReading> read_entry(int folder_fd, const std::filesystem::path& folder,
                                            const std::string& name, uid_t trusted_owner) {
  PolicyFileReading reading{folder / name, PolicyVerdict::in_force, {}, {}, {}};
  struct stat status {};
  // AT_SYMLINK_NOFOLLOW describes a link itself, so even a link to a good file fails the kind test
  // in policy_file_problems.
  if (::fstatat(folder_fd, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
    // Gone since the folder was listed (a deployment tool's rename).
    if (errno == ENOENT) return std::nullopt;
    return not_in_force(std::move(reading), PolicyVerdict::ignored,
                        "it cannot be read (" + error_text(errno) + ")");
  }
  const std::vector<std::string> problems = policy_file_problems(facts_of(status), trusted_owner);
  if (!problems.empty()) {
    return not_in_force(std::move(reading), PolicyVerdict::ignored, joined(problems));
  }
  // The name may stand for something else since the look. O_NOFOLLOW refuses a link, O_NONBLOCK
  // keeps the open from waiting on a FIFO without a writer, and O_NOCTTY keeps a terminal from
  // becoming the controlling one; read_trusted then compares what was opened with status.
  const UniqueFd file(
      ::openat(folder_fd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!file.valid()) {
    return not_in_force(std::move(reading), PolicyVerdict::ignored,
                        "it cannot be read (" + error_text(errno) + ")");
  }
  return read_trusted(std::move(reading), file, status);
}

// The problems of a folder given by path, looked at without following a
// link; nothing when it is not there.
std::optional<std::vector<std::string>> folder_problems_at(const std::filesystem::path& folder,
                                                           uid_t trusted_owner) {
  // There are three results: nullopt for an absent folder, an empty list for one without problems,
  // and reasons otherwise. Callers must test the optional before the list.
  struct stat status {};
  if (::lstat(folder.c_str(), &status) != 0) {
    if (errno == ENOENT) return std::nullopt;
    return std::vector<std::string>{"it cannot be read (" + error_text(errno) + ")"};
  }
  return policy_folder_problems(facts_of(status), trusted_owner);
}

std::string problem_of(const std::filesystem::path& file,
                       const std::vector<std::string>& problems) {
  return file.string() + ": " + joined(problems);
}

}  // namespace

PolicyFolderReading read_policy_folder(const std::filesystem::path& folder, uid_t trusted_owner) {
  PolicyFolderReading reading{folder, false, std::nullopt, {}};
  const UniqueFd folder_fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!folder_fd.valid()) {
    // Saved first, since the lstat in folder_problems_at can overwrite errno. That lstat tells
    // apart an absent folder, one with a problem of its own, and one that looks right but would
    // not open; only the last reports this saved error.
    const int error = errno;
    const auto problems = folder_problems_at(folder, trusted_owner);
    if (!problems) return reading;  // no folder: nothing is locked
    reading.present = true;
    reading.folder_problem =
        problems->empty() ? "it cannot be read (" + error_text(error) + ")" : joined(*problems);
    return reading;
  }
  reading.present = true;
  struct stat status {};
  // Judges the folder just opened. The listing and each file go through the same descriptor, so
  // renaming another folder onto the path cannot mix two folders in one reading.
  if (::fstat(folder_fd.get(), &status) != 0) {
    reading.folder_problem = "it cannot be read (" + error_text(errno) + ")";
    return reading;
  }
  if (const auto problems = policy_folder_problems(facts_of(status), trusted_owner);
      !problems.empty()) {
    reading.folder_problem = joined(problems);
    return reading;
  }
  std::string error;
  const auto names = policy_names(folder_fd.get(), error);
  if (!names) {
    reading.folder_problem = "it cannot be read (" + error + ")";
    return reading;
  }
  for (const std::string& name : *names) {
    // An entry gone since the listing is left out without a word; any other is kept, in force or
    // not, so that policy_problem_lines can report it.
    if (auto file = read_entry(folder_fd.get(), folder, name, trusted_owner)) {
      reading.files.push_back(std::move(*file));
    }
  }
  return reading;
}

std::vector<std::string> folder_path_problems(const std::filesystem::path& folder,
                                              uid_t trusted_owner) {
  std::error_code error;
  // Along the real path: a link on the way leads to folders that must be
  // trusted as well.
  const std::filesystem::path above = std::filesystem::canonical(folder.parent_path(), error);
  if (error) return {};  // not there: neither is the folder
  std::vector<std::string> problems;
  std::filesystem::path step;
  // For /etc/velune/policies/managed without links on the way, step becomes /, /etc, /etc/velune
  // and /etc/velune/policies. The folder itself is not looked at here.
  for (const auto& part : above) {
    step /= part;
    struct stat status {};
    if (::stat(step.c_str(), &status) != 0) continue;
    const auto found = policy_folder_problems(facts_of(status), trusted_owner);
    if (!found.empty()) problems.push_back(problem_of(step, found));
  }
  return problems;
}

PolicyFolderReading read_managed_policies() {
  const std::filesystem::path folder = kManagedPolicyFolder;
  PolicyFolderReading reading = read_policy_folder(folder, 0);
  if (!reading.present) return reading;
  // Checked after the reading: nobody but root can have changed trusted
  // folders meanwhile, and what untrusted ones held is dropped.
  if (const auto above = folder_path_problems(folder, 0); !above.empty()) {
    // A new reading without files: one bad folder above drops even the files judged in force.
    return PolicyFolderReading{folder, true, joined(above), {}};
  }
  return reading;
}

std::vector<std::string> policy_problem_lines(const PolicyFolderReading& reading) {
  std::vector<std::string> lines;
  if (reading.folder_problem) {
    lines.push_back("velune: the policy folder " + reading.folder.string() +
                    " is ignored, so no setting is locked: " + *reading.folder_problem);
    return lines;
  }
  for (const PolicyFileReading& file : reading.files) {
    if (file.verdict == PolicyVerdict::in_force) continue;
    const char* verdict = file.verdict == PolicyVerdict::ignored ? "ignored" : "refused";
    lines.push_back("velune: the policy file " + file.path.string() + " is " + verdict + ": " +
                    file.reason);
  }
  return lines;
}

PolicyFileReading check_policy_file(const std::filesystem::path& file) {
  PolicyFileReading reading{file, PolicyVerdict::in_force, {}, {}, {}};
  struct stat status {};
  if (::lstat(file.c_str(), &status) != 0) {
    return not_in_force(std::move(reading), PolicyVerdict::refused,
                        errno == ENOENT ? "there is no such file"
                                        : "it cannot be read (" + error_text(errno) + ")");
  }
  // From here on problems are gathered rather than returned, so an admin can see a wrong owner,
  // name and content in one run.
  std::vector<std::string> problems = policy_file_problems(facts_of(status), 0);

  std::error_code error;
  // Works on the spelling alone: a relative path is completed from the current directory, but
  // links are not followed. From /etc/velune/policies, "managed/a.json" gives the managed folder.
  const std::filesystem::path where =
      std::filesystem::absolute(file, error).parent_path().lexically_normal();
  if (!error && where == std::filesystem::path(kManagedPolicyFolder)) {
    const std::string name = file.filename().string();
    if (!is_policy_name(name)) {
      problems.push_back(name.starts_with(".")
                             ? "its name begins with a dot, so it is not read there"
                             : "its name does not end in .json, so it is not read there");
    }
    // Root can read the file whatever its mode, so a successful open would prove nothing for users
    // and the bit itself is tested: 0640 adds the problem, 0644 does not.
    if (S_ISREG(status.st_mode) && (status.st_mode & S_IROTH) == 0) {
      problems.push_back("others may not read it, so users' runs cannot");
    }
    const std::filesystem::path folder = kManagedPolicyFolder;
    if (const auto found = folder_problems_at(folder, 0); found && !found->empty()) {
      problems.push_back("the folder " + problem_of(folder, *found));
    }
    for (const std::string& above : folder_path_problems(folder, 0)) {
      problems.push_back("the folder " + above);
    }
  }

  // Other kinds already have their problem from policy_file_problems and are not opened. A regular
  // file is read even when its owner or mode failed, so that a content fault is reported too.
  // reading is copied, not moved, because it is filled in and returned below.
  if (S_ISREG(status.st_mode)) {
    const UniqueFd opened(
        ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    PolicyFileReading content = opened.valid()
                                    ? read_trusted(reading, opened, status)
                                    : not_in_force(reading, PolicyVerdict::refused,
                                                   "it cannot be read (" + error_text(errno) + ")");
    if (content.verdict != PolicyVerdict::in_force) problems.push_back(content.reason);
    reading.policy = std::move(content.policy);
    reading.unknown_members = std::move(content.unknown_members);
  }
  if (problems.empty()) return reading;
  // A policy that read well is dropped when the file has any other problem; unknown_members stays,
  // so misspelt names can still be shown.
  reading.policy = {};
  return not_in_force(std::move(reading), PolicyVerdict::refused, joined(problems));
}

}  // namespace velune
