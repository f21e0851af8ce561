/*
 * Picks the web addresses that belong to one site by comparing hosts. addresses_of_site gets each
 * host from web_host and tests it with host_of_site. That test is case-sensitive, so both sides
 * must be in lower case: web_host lowers the host, and site_name lowers a name given as text.
 */
#include "settings/website_sites.h"

#include <glib.h>

#include <algorithm>
#include <set>

namespace velune {

std::optional<std::string> web_host(std::string_view address) {
  const std::string text(address);
  GUri* uri = g_uri_parse(text.c_str(), G_URI_FLAGS_NONE, nullptr);
  if (uri == nullptr) return std::nullopt;
  std::optional<std::string> host;
  const char* scheme = g_uri_get_scheme(uri);
  const char* name = g_uri_get_host(uri);
  if (scheme != nullptr && name != nullptr && *name != '\0' &&
      (g_ascii_strcasecmp(scheme, "http") == 0 || g_ascii_strcasecmp(scheme, "https") == 0)) {
    gchar* lower = g_ascii_strdown(name, -1);
    host = lower;
    g_free(lower);
  }
  // The scheme and name pointers belong to uri, so it is released only after the host has been
  // copied.
  g_uri_unref(uri);
  return host;
}

bool host_of_site(std::string_view host, std::string_view site) {
  if (host.starts_with('.')) host.remove_prefix(1);
  if (site.empty() || host.size() < site.size() || !host.ends_with(site)) return false;
  return host.size() == site.size() || host[host.size() - site.size() - 1] == '.';
}

std::vector<std::string> addresses_of_site(const std::vector<std::string>& addresses,
                                           const std::optional<std::string>& site) {
  std::vector<std::string> found;
  // Views into addresses, which stays unchanged while the set lives.
  std::set<std::string_view> seen;
  for (const std::string& address : addresses) {
    const auto host = web_host(address);
    if (!host || (site && !host_of_site(*host, *site))) continue;
    if (seen.insert(address).second) found.push_back(address);
  }
  return found;
}

std::optional<std::string> site_name(std::string_view text) {
  constexpr std::size_t kLongestHostName = 253;
  if (text.empty() || text.size() > kLongestHostName) return std::nullopt;
  const bool plain = std::ranges::all_of(text, [](char c) {
    return g_ascii_isalnum(c) || c == '.' || c == '-' || c == ':' || c == '[' || c == ']';
  });
  if (!plain) return std::nullopt;
  std::string name(text);
  std::ranges::transform(name, name.begin(), [](char c) { return g_ascii_tolower(c); });
  return name;
}

}  // namespace velune
