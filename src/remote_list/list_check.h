// What makes a fetched list acceptable: within the size limit, signed by
// the configured key when there is one (and no older than the list already
// accepted), read by the rotation's strict reader, and naming only web
// addresses and built-in savers. Nothing partial is ever taken.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <variant>

#include "remote_list/minisign_signature.h"
#include "remote_list/remote_address.h"
#include "settings/rotation.h"

namespace velune {

struct AcceptedList {
  Rotation rotation;
  std::int64_t signed_timestamp = 0;  // 0 for an unsigned list
};

// `signature` is the .minisig's text (nothing when none came); `key` the
// configured key (nothing: unsigned lists); `not_before` the accepted
// list's signed timestamp.
std::variant<AcceptedList, Refusal> check_list(std::string_view body,
                                               std::optional<std::string_view> signature,
                                               const std::optional<MinisignKey>& key,
                                               std::int64_t not_before);

}  // namespace velune
