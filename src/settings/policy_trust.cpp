#include "settings/policy_trust.h"

#include <sys/stat.h>

#include <cstdio>

#include "settings/file_io.h"

namespace velune {
namespace {

std::string owner_name(uid_t owner) {
  return owner == 0 ? "root" : "user " + std::to_string(owner);
}

std::string mode_text(mode_t mode) {
  char text[8];
  std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
  return text;
}

// Owner and write permissions, the same for files and folders.
void add_write_problems(const FileFacts& facts, uid_t trusted_owner,
                        std::vector<std::string>& problems) {
  if (facts.owner != trusted_owner) {
    problems.push_back("it is owned by " + owner_name(facts.owner) + ", not by " +
                       owner_name(trusted_owner));
  }
  if ((facts.mode & (S_IWGRP | S_IWOTH)) != 0) {
    problems.push_back("its group or others may write it (mode " + mode_text(facts.mode) + ")");
  }
}

}  // namespace

std::vector<std::string> policy_file_problems(const FileFacts& facts, uid_t trusted_owner) {
  // What a link or a device says of its owner and mode says nothing of
  // what it leads to: the kind alone answers.
  if (!S_ISREG(facts.mode)) return {"it is " + file_kind_name(facts.mode) + ", not a regular file"};
  std::vector<std::string> problems;
  add_write_problems(facts, trusted_owner, problems);
  return problems;
}

std::vector<std::string> policy_folder_problems(const FileFacts& facts, uid_t trusted_owner) {
  if (!S_ISDIR(facts.mode)) return {"it is " + file_kind_name(facts.mode) + ", not a folder"};
  std::vector<std::string> problems;
  add_write_problems(facts, trusted_owner, problems);
  return problems;
}

std::string joined(const std::vector<std::string>& problems) {
  std::string text;
  for (const std::string& problem : problems) {
    if (!text.empty()) text += "; ";
    text += problem;
  }
  return text;
}

}  // namespace velune
