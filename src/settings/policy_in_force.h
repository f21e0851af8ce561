// The policy in force: the files in force taken in order, a later file
// winning for each top-level member it sets, whole (no deep merge).
#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <vector>

#include "settings/policy.h"
#include "settings/policy_folder.h"

namespace velune {

struct PolicyInForce {
  Policy policy;
  // For each member (in kPolicyMembers' order), the files in force that
  // set it, in their order: the last one's value is in force.
  std::array<std::vector<std::filesystem::path>, kPolicyMemberCount> set_by;

  // The file whose value of the member is in force; nothing when none
  // sets it.
  std::optional<std::filesystem::path> source_of(PolicyMember member) const;
  bool any() const;  // any member set
};

PolicyInForce combine_policies(const std::vector<PolicyFileReading>& files);

}  // namespace velune
