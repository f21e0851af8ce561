/*
 * Takes a fetched body through its checks in a fixed order (size, signature, strict reading,
 * addresses) and returns the first refusal met, so an AcceptedList leaves only after the last
 * check has passed.
 */
#include "remote_list/list_check.h"

#include "remote_list/fetch_timing.h"
#include "settings/rotation_json.h"

namespace velune {

std::variant<AcceptedList, Refusal> check_list(std::string_view body,
                                               std::optional<std::string_view> signature,
                                               const std::optional<MinisignKey>& key,
                                               std::int64_t not_before) {
  // Exactly 1 MiB, 1048576 bytes, still passes; one byte more is refused before any work is spent
  // on verifying or parsing it.
  if (body.size() > kRemoteListLimit) return Refusal{"the list is larger than 1 MiB"};
  AcceptedList accepted;
  // The signature first: nothing of an unsigned answer is read.
  if (key) {
    if (!signature) return Refusal{"the list has no signature"};
    auto checked = check_signature(body, *signature, *key, not_before);
    if (auto* refusal = std::get_if<SignatureRefusal>(&checked)) {
      return Refusal{std::move(refusal->reason)};
    }
    accepted.signed_timestamp = std::get<SignedList>(checked).timestamp;
  }
  auto rotation = read_rotation(body);
  if (!rotation) return Refusal{"the list is not a rotation list (the strict reader refused it)"};
  if (auto refusal = remote_list_refusal(*rotation)) return *std::move(refusal);
  accepted.rotation = *std::move(rotation);
  return accepted;
}

}  // namespace velune
