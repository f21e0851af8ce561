/*
 * Checks three steps of handling websites by name: deciding whether a host belongs to a site,
 * picking a site's addresses out of a list, and turning text into a site name or refusing it. Host
 * matching respects the dots between labels, and the address list relies on the same idea of a
 * site while leaving out what is not a web page.
 */
#include "settings/website_sites.h"

#include <gtest/gtest.h>

namespace velune {
namespace {

struct HostCase {
  std::string_view host;
  std::string_view site;
  bool of_site;
};

class HostOfSite : public testing::TestWithParam<HostCase> {};

TEST_P(HostOfSite, TakesTheSiteAndTheHostsUnderItOnly) {
  EXPECT_EQ(host_of_site(GetParam().host, GetParam().site), GetParam().of_site);
}

// A shared ending is not enough: "badexample.org" ends with "example.org", but the character
// before it is "d" and not a dot. An empty site matches no host, so it cannot serve as a wildcard.
INSTANTIATE_TEST_SUITE_P(Hosts, HostOfSite,
                         testing::Values(HostCase{"example.org", "example.org", true},
                                         HostCase{"www.example.org", "example.org", true},
                                         // A cookie's host for the site and its subdomains.
                                         HostCase{".example.org", "example.org", true},
                                         HostCase{"a.b.example.org", "example.org", true},
                                         // Ends with the name, but is another site.
                                         HostCase{"badexample.org", "example.org", false},
                                         HostCase{"example.org.evil", "example.org", false},
                                         HostCase{"org", "example.org", false},
                                         HostCase{"127.0.0.1", "127.0.0.1", true},
                                         HostCase{"localhost", "127.0.0.1", false},
                                         HostCase{"example.org", "", false}));

TEST(AddressesOfSite, TheSitesWebPagesOnceEachInOrderAndEveryWebPageForAll) {
  const std::vector<std::string> addresses{
      "https://board.example.org/wall", "file:///home/me/board.html",
      "http://EXAMPLE.org:8080/",       "https://example.net/",
      "https://board.example.org/wall", "screensavers/default/index.html",
  };
  EXPECT_EQ(
      addresses_of_site(addresses, "example.org"),
      (std::vector<std::string>{"https://board.example.org/wall", "http://EXAMPLE.org:8080/"}));
  // No site means every site, not none; the file address and the relative path are still left out.
  EXPECT_EQ(addresses_of_site(addresses, std::nullopt),
            (std::vector<std::string>{"https://board.example.org/wall", "http://EXAMPLE.org:8080/",
                                      "https://example.net/"}));
  EXPECT_EQ(addresses_of_site(addresses, "example.com"), std::vector<std::string>{});
}

struct NameCase {
  std::string_view text;
  std::optional<std::string> name;
};

class SiteName : public testing::TestWithParam<NameCase> {};

TEST_P(SiteName, IsAHostsNameInLowerCaseOrNothing) {
  EXPECT_EQ(site_name(GetParam().text), GetParam().name);
}

// The length 3 is given explicitly because a view made from the bare literal would stop at the
// zero byte and hold just "a", which would not test the embedded zero. An IPv6 address keeps its
// brackets, and a punycode name stays as it is.
INSTANTIATE_TEST_SUITE_P(Names, SiteName,
                         testing::Values(NameCase{"Example.ORG", "example.org"},
                                         NameCase{"127.0.0.1", "127.0.0.1"},
                                         NameCase{"[::1]", "[::1]"},
                                         NameCase{"xn--bcher-kva.example", "xn--bcher-kva.example"},
                                         NameCase{"", std::nullopt}, NameCase{"a b", std::nullopt},
                                         NameCase{"%", std::nullopt}, NameCase{"_", std::nullopt},
                                         NameCase{"a/b", std::nullopt},
                                         NameCase{"a'; DROP TABLE x", std::nullopt},
                                         NameCase{std::string_view("a\0b", 3), std::nullopt},
                                         NameCase{std::string(254, 'a'), std::nullopt}));

}  // namespace
}  // namespace velune
