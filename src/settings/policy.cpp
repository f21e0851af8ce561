/*
 * Lets other code walk a policy's members by enumerator instead of by field: naming one, asking
 * whether it is set, copying it. A new member needs a case in each of the three switches, besides
 * its place in kPolicyMembers.
 */
#include "settings/policy.h"

namespace velune {

std::string_view member_name(PolicyMember member) {
  switch (member) {
    case PolicyMember::selected_uri:
      return "selected_uri";
    case PolicyMember::custom_sources:
      return "custom_sources";
    case PolicyMember::allow_user_sources:
      return "allow_user_sources";
    case PolicyMember::rotation:
      return "rotation";
    case PolicyMember::remote_rotation:
      break;
  }
  // remote_rotation breaks out of the switch to end here, so every path returns a name.
  return "remote_rotation";
}

// Being set is not the same as being true: allow_user_sources holding false is set.
bool sets(const Policy& policy, PolicyMember member) {
  switch (member) {
    case PolicyMember::selected_uri:
      return policy.selected_uri.has_value();
    case PolicyMember::custom_sources:
      return policy.custom_sources.has_value();
    case PolicyMember::allow_user_sources:
      return policy.allow_user_sources.has_value();
    case PolicyMember::rotation:
      return policy.rotation.has_value();
    case PolicyMember::remote_rotation:
      break;
  }
  return policy.remote_rotation.has_value();
}

// The optional is copied whole, so a member unset in `from` also clears the one in `to`.
void copy_member(const Policy& from, PolicyMember member, Policy& to) {
  switch (member) {
    case PolicyMember::selected_uri:
      to.selected_uri = from.selected_uri;
      return;
    case PolicyMember::custom_sources:
      to.custom_sources = from.custom_sources;
      return;
    case PolicyMember::allow_user_sources:
      to.allow_user_sources = from.allow_user_sources;
      return;
    case PolicyMember::rotation:
      to.rotation = from.rotation;
      return;
    case PolicyMember::remote_rotation:
      to.remote_rotation = from.remote_rotation;
      return;
  }
}

}  // namespace velune
