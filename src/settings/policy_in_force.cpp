/*
 * Merges policies member by member: each value set by a file in force replaces the one before, and
 * the file's path joins that member's list, whose last entry is therefore the source.
 */
#include "settings/policy_in_force.h"

#include <algorithm>

namespace velune {

std::optional<std::filesystem::path> PolicyInForce::source_of(PolicyMember member) const {
  const auto& files = set_by[static_cast<std::size_t>(member)];
  if (files.empty()) return std::nullopt;
  return files.back();
}

bool PolicyInForce::any() const {
  return std::any_of(set_by.begin(), set_by.end(),
                     [](const auto& files) { return !files.empty(); });
}

PolicyInForce combine_policies(const std::vector<PolicyFileReading>& files) {
  PolicyInForce combined;
  for (const PolicyFileReading& file : files) {
    if (file.verdict != PolicyVerdict::in_force) continue;
    for (const PolicyMember member : kPolicyMembers) {
      if (!sets(file.policy, member)) continue;
      copy_member(file.policy, member, combined.policy);
      // When a.json and b.json both set a member, both paths stand here and b.json's value stays.
      combined.set_by[static_cast<std::size_t>(member)].push_back(file.path);
    }
  }
  return combined;
}

}  // namespace velune
