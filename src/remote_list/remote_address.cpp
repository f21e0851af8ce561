/*
 * Decides which addresses a list may be fetched from and which pages it may then name. The
 * configured address has its host name filled in first and is judged afterwards, so the rules
 * apply to the very text that is fetched. Redirect targets and page addresses go through the same
 * scheme parsing, each with its own set of allowed schemes. Refusals are returned as short
 * reasons, and nothing is fetched or stored here.
 */
#include "remote_list/remote_address.h"

#include <glib.h>

#include <memory>

#include "remote_list/minisign_signature.h"
#include "settings/builtin_catalogue.h"
#include "text/escape.h"

namespace velune {
namespace {

constexpr std::string_view kHostNameField = "{hostname}";

struct UriUnref {
  void operator()(GUri* uri) const { g_uri_unref(uri); }
};

// The scheme of an absolute address, in lower case; nothing when GLib
// cannot parse it.
std::optional<std::string> scheme_of(std::string_view url) {
  const std::string text(url);
  std::unique_ptr<GUri, UriUnref> uri{g_uri_parse(text.c_str(), G_URI_FLAGS_NONE, nullptr)};
  if (!uri) return std::nullopt;
  std::string scheme = g_uri_get_scheme(uri.get());
  for (char& letter : scheme) letter = g_ascii_tolower(letter);
  // A web address must name its server.
  if ((scheme == "https" || scheme == "http") &&
      (g_uri_get_host(uri.get()) == nullptr || *g_uri_get_host(uri.get()) == '\0')) {
    return std::nullopt;
  }
  return scheme;
}

std::string with_host_name(std::string_view url, std::string_view host_name) {
  const std::string name(host_name);
  std::unique_ptr<char, decltype(&g_free)> escaped{
      g_uri_escape_string(name.c_str(), nullptr, FALSE), &g_free};
  std::string result;
  while (true) {
    const auto at = url.find(kHostNameField);
    result += url.substr(0, at);
    // With no field left, `at` is npos and the substr above has already added the whole rest.
    if (at == std::string_view::npos) return result;
    result += escaped.get();
    url.remove_prefix(at + kHostNameField.size());
  }
}

bool is_web_address(std::string_view address) {
  const auto scheme = scheme_of(address);
  return scheme && (*scheme == "https" || *scheme == "http");
}

// The built-in prefix is tested first, so such names need not parse as web addresses. A file:
// address fails both tests.
bool may_show(std::string_view address) {
  return address.starts_with(kBuiltinPrefix) || is_web_address(address);
}

// An address from the list for a diagnostic line.
std::string quoted(std::string_view address) {
  std::string text;
  // At most 200 bytes of the address are quoted, which bounds the line whatever length the list
  // gives.
  append_log_quoted(text, address.substr(0, 200));
  return text;
}

}  // namespace

std::variant<ListAddress, Refusal> resolve_list_address(const RemoteRotation& remote,
                                                        std::string_view host_name) {
  if (remote.minutes < kRemoteRotationMinutesMin || remote.minutes > kRemoteRotationMinutesMax) {
    return Refusal{"minutes must be from 1 to 1440"};
  }
  const bool signed_list = remote.public_key.has_value();
  // Read here only to see that it is a key. Callers that need the key read it again, and can count
  // on that working once an address was returned.
  if (signed_list && !read_minisign_key(*remote.public_key)) {
    return Refusal{"public_key is not a minisign public key"};
  }
  ListAddress address{with_host_name(remote.url, host_name)};
  const auto scheme = scheme_of(address.url);
  if (!scheme) return Refusal{"the url is not an absolute address"};
  if (*scheme == "https") {
    address.scheme = ListScheme::https;
  } else if (*scheme == "file") {
    address.scheme = ListScheme::file;
  } else if (*scheme == "http") {
    // Plain http: gives no protection on the way, so the signature has to vouch for the list.
    if (!signed_list) return Refusal{"an http: url needs a public_key (use https: otherwise)"};
    address.scheme = ListScheme::http;
  } else {
    return Refusal{"the url must be https:, file:, or http: with a public_key"};
  }
  return address;
}

std::optional<Refusal> remote_rotation_refusal(const RemoteRotation& remote) {
  // Any plain name will do for the host, since the resolved address is dropped and only the
  // refusal counts.
  const auto resolved = resolve_list_address(remote, "host");
  if (const auto* refusal = std::get_if<Refusal>(&resolved)) return *refusal;
  return std::nullopt;
}

// A file: target is refused even for a signed list, although file: is allowed as the configured
// address.
bool allowed_after_redirect(std::string_view url, bool signed_list) {
  const auto scheme = scheme_of(url);
  return scheme && (*scheme == "https" || (signed_list && *scheme == "http"));
}

std::optional<Refusal> remote_list_refusal(const Rotation& list) {
  for (const RotationPage& page : list.pages) {
    if (!may_show(page.uri)) {
      return Refusal{"the list names " + quoted(page.uri) +
                     ", which is neither a web address nor a built-in saver"};
    }
  }
  // `otherwise.address` is judged only when the kind says that an address is used.
  if (list.otherwise.kind == OtherwiseKind::address && !may_show(list.otherwise.address)) {
    return Refusal{"the list's otherwise names " + quoted(list.otherwise.address) +
                   ", which is neither a web address nor a built-in saver"};
  }
  return std::nullopt;
}

}  // namespace velune
