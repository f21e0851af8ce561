// The rotation list an organisation serves: where it is fetched from, how
// often, and the key its signature must be made with. Set only by a policy.
#pragma once

#include <optional>
#include <string>

#include "settings/json_cursor.h"

namespace velune {

inline constexpr int kRemoteRotationMinutesMin = 1;
inline constexpr int kRemoteRotationMinutesMax = 1440;
inline constexpr int kRemoteRotationMinutesDefault = 5;

struct RemoteRotation {
  // https: (the system's certificates), file: (a list put on disk by
  // configuration management), or http: with a public key (the signature
  // then carries the trust).
  std::string url;
  int minutes = kRemoteRotationMinutesDefault;  // between checks, 1..1440
  // A minisign public key (the second line of a minisign.pub); with it,
  // every list must carry a valid signature made by that key.
  std::optional<std::string> public_key{};
  bool operator==(const RemoteRotation&) const = default;
};

// Reads the record at the cursor: an object (or a list of the values in
// order) with "url", and "minutes" and "public_key" where wanted. Nothing
// but a refusal's reason ("" when the record is read).
std::string read_remote_rotation(JsonCursor& cursor, RemoteRotation& remote);

// Compact JSON: {"url":...,"minutes":5} with "public_key" where there is one.
std::string remote_rotation_text(const RemoteRotation& remote);

}  // namespace velune
