// A policy file: one object whose known members are read by the user files'
// own readers; anything faulty refuses the whole file, with the reason.
#include <string>

#include "settings/json_cursor.h"
#include "settings/json_record.h"
#include "settings/policy_json.h"
#include "settings/rotation_json.h"
#include "settings/stored_config_json.h"
#include "text/escape.h"
#include "text/utf8.h"

namespace velune {
namespace {

// "line 3, column 14" of a byte offset, columns counted in characters.
std::string place_of(std::string_view text, std::size_t position) {
  std::size_t line = 1;
  std::size_t column = 1;
  for (std::size_t index = 0; index < position && index < text.size(); ++index) {
    const auto byte = static_cast<unsigned char>(text[index]);
    if (byte == '\n') {
      ++line;
      column = 1;
    } else if ((byte & 0xC0) != 0x80) {
      ++column;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

bool read_boolean_into(JsonCursor& cursor, std::optional<bool>& target) {
  const auto value = cursor.read_boolean();
  if (!value) return false;
  target = *value;
  return true;
}

// Reads the member's value into the policy; the reason it is refused, or "".
std::string read_member(JsonCursor& cursor, PolicyMember member, Policy& policy) {
  switch (member) {
    case PolicyMember::selected_uri: {
      // Like the other cases, this one touches the policy only after a successful read, so a
      // failed value leaves the member unset.
      std::string uri;
      if (!read_string_into(cursor, uri)) return "\"selected_uri\" is not a text";
      policy.selected_uri = std::move(uri);
      return {};
    }
    case PolicyMember::custom_sources: {
      std::vector<Source> sources;
      if (!read_sources(cursor, sources)) {
        return "\"custom_sources\" is not a list of sources ({\"uri\": text, \"name\": text})";
      }
      policy.custom_sources = std::move(sources);
      return {};
    }
    case PolicyMember::allow_user_sources:
      if (!read_boolean_into(cursor, policy.allow_user_sources)) {
        return "\"allow_user_sources\" is not true or false";
      }
      return {};
    case PolicyMember::rotation: {
      Rotation rotation;
      if (!read_rotation_record(cursor, rotation)) {
        return "\"rotation\" is not a rotation as rotation.json holds one";
      }
      policy.rotation = std::move(rotation);
      return {};
    }
    case PolicyMember::remote_rotation: {
      RemoteRotation remote;
      // A well-formed record can still be refused for its address or key, so read_remote_rotation
      // words the reason itself and it is passed on unchanged.
      std::string refusal = read_remote_rotation(cursor, remote);
      if (refusal.empty()) policy.remote_rotation = std::move(remote);
      return refusal;
    }
  }
  return "unknown member";
}

std::optional<PolicyMember> member_named(std::string_view name) {
  for (const PolicyMember member : kPolicyMembers) {
    if (member_name(member) == name) return member;
  }
  return std::nullopt;
}

PolicyText refused(std::string_view text, std::size_t position, const std::string& why) {
  return PolicyText{std::nullopt, why + " (" + place_of(text, position) + ")", {}};
}

}  // namespace

PolicyText read_policy(std::string_view text) {
  // Checked before any parsing and refused without a place, since place_of counts characters on
  // the assumption that the bytes are UTF-8.
  if (!is_valid_utf8(text)) return PolicyText{std::nullopt, "not valid UTF-8", {}};
  JsonCursor cursor{text};
  cursor.skip_whitespace();
  if (cursor.peek() != '{') return refused(text, cursor.position, "not a JSON object");

  Policy policy;
  std::vector<std::string> unknown;
  std::string member_refusal;
  std::string twice;
  const bool read = read_object(
      cursor,
      [&](const std::string& key) {
        const auto member = member_named(key);
        if (!member) {
          // The key is only noted, but its value must still be skipped to bring the cursor to the
          // next member; a value that cannot be skipped fails the whole text.
          unknown.push_back(key);
          return cursor.skip_value();
        }
        // The reason is kept outside the lambda because read_object is told only true or false; it
        // is picked up once read_object has returned.
        member_refusal = read_member(cursor, *member, policy);
        return member_refusal.empty();
      },
      &twice);
  if (!read) {
    // The most exact reason comes first: the member's own, then the repeated key, then plain bad
    // JSON. The place is where the cursor stopped, except that read_remote_rotation moves it back
    // to the record's start for a refused address or key.
    if (!member_refusal.empty()) return refused(text, cursor.position, member_refusal);
    if (!twice.empty()) return refused(text, cursor.position, json_string(twice) + " stands twice");
    return refused(text, cursor.position, "not valid JSON");
  }
  cursor.skip_whitespace();
  if (!cursor.at_end()) return refused(text, cursor.position, "text after the JSON object");
  // Unknown members are handed over only here; a refusal returns an empty list.
  return PolicyText{std::move(policy), {}, std::move(unknown)};
}

}  // namespace velune
