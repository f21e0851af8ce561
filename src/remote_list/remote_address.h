// The rules for where a remote rotation list may come from, and what it may
// show: the address forms, "{hostname}", where redirects may lead, and the
// pages a list may name.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "settings/remote_rotation.h"
#include "settings/rotation.h"

namespace velune {

// How a list is fetched, by its address's scheme.
enum class ListScheme { https, http, file };

struct ListAddress {
  std::string url;  // "{hostname}" filled in
  ListScheme scheme = ListScheme::https;
};

// Why a setting, an answer or a list is not used, in a few words.
struct Refusal {
  std::string reason;
  bool operator==(const Refusal&) const = default;
};

// The configured address with every "{hostname}" replaced by the host name
// (percent-encoded where it must be). Refused: an address that is no
// absolute https:, file: or http: address, http: without a public key, a
// public key that is no minisign key, minutes outside 1..1440.
std::variant<ListAddress, Refusal> resolve_list_address(const RemoteRotation& remote,
                                                        std::string_view host_name);

// The same check of the setting alone, for an admin's check of a policy.
std::optional<Refusal> remote_rotation_refusal(const RemoteRotation& remote);

// Whether an answer may come from this address after redirects: https:
// always, http: only when the list is signed.
bool allowed_after_redirect(std::string_view url, bool signed_list);

// A list from a server names web addresses (http:, https:) and built-in
// savers only, in its pages and its `otherwise`: a server never makes a
// desktop open its local files. Nothing when the list keeps to that.
std::optional<Refusal> remote_list_refusal(const Rotation& list);

}  // namespace velune
