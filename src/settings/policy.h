// What an organisation sets for every user in its policy files: each member
// is set or left to the user.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "settings/remote_rotation.h"
#include "settings/rotation.h"
#include "settings/stored_config.h"

namespace velune {

struct Policy {
  std::optional<std::string> selected_uri;  // the selection, locked
  // The organisation's sources, listed beside the user's own.
  std::optional<std::vector<Source>> custom_sources;
  // false: the user's own sources are neither listed nor used.
  std::optional<bool> allow_user_sources;
  std::optional<Rotation> rotation;  // the whole rotation, locked
  std::optional<RemoteRotation> remote_rotation;
  bool operator==(const Policy&) const = default;
};

// The members of a policy, in the order they are read, listed and reported.
enum class PolicyMember {
  selected_uri,
  custom_sources,
  allow_user_sources,
  rotation,
  remote_rotation
};
inline constexpr std::size_t kPolicyMemberCount = 5;
inline constexpr std::array<PolicyMember, kPolicyMemberCount> kPolicyMembers{
    PolicyMember::selected_uri, PolicyMember::custom_sources, PolicyMember::allow_user_sources,
    PolicyMember::rotation, PolicyMember::remote_rotation};

// The member's name in a policy file.
std::string_view member_name(PolicyMember member);

// Whether the policy sets the member.
bool sets(const Policy& policy, PolicyMember member);

// Copies the member (set or not) from one policy to another.
void copy_member(const Policy& from, PolicyMember member, Policy& to);

}  // namespace velune
