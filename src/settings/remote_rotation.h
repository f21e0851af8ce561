// Where a rotation list comes from when an organisation serves it: an
// address, how often to look, and the key its lists must be signed with.
#pragma once

#include <string>

namespace velune {

struct RemoteRotation {
  // https:, file:, or http: with a public key; "{hostname}" stands for the
  // machine's host name.
  std::string url;
  int minutes = 5;  // 1..1440
  // A minisign public key (the second line of a minisign.pub); empty: the
  // lists are not signed.
  std::string public_key{};
  bool operator==(const RemoteRotation&) const = default;
};

inline constexpr int kRemoteMinutesMin = 1;
inline constexpr int kRemoteMinutesMax = 1440;
inline constexpr int kRemoteMinutesDefault = 5;

}  // namespace velune
