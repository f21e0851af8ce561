// The sites that keep website data, as the engine groups it: which pages
// belong to a site, and what a site's name may be.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velune {

// The host of a web address (http or https), in lower case; nothing for
// other addresses.
std::optional<std::string> web_host(std::string_view address);

// Whether the host is the site's or one under it ("www.example.org" and
// ".example.org" are example.org's; "badexample.org" is not).
bool host_of_site(std::string_view host, std::string_view site);

// The addresses among these whose pages belong to the site (every web
// address when the site is nothing), each once, in their order.
std::vector<std::string> addresses_of_site(const std::vector<std::string>& addresses,
                                           const std::optional<std::string>& site);

// A site's name as given on a command line, in lower case: a host name or
// an address given by number (letters, digits, '.', '-', ':', '[' and ']');
// nothing when it is empty, longer than a host name may be, or holds
// anything else.
std::optional<std::string> site_name(std::string_view text);

}  // namespace velune
