/*
 * Checks which cookies are forgotten for one site or for all, and how stored bytes are summed by
 * host. Each test starts from a fresh file with one cookie on each of five hosts. The tested
 * functions open it as a database, and the helpers then count what is left.
 */
#include <gtest/gtest.h>

#include "cookie_store/cookie_database.h"
#include "cookie_store/cookie_file.h"
#include "support/cookie_files.h"
#include "support/temp_dir.h"

namespace velune {
namespace {

using testing_support::cookie_count;
using testing_support::engine_sets;
using testing_support::run_sql;

class ForgetCookiesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    run_sql(file, testing_support::kEngineCookieTable);
    for (const char* host :
         {"example.org", ".example.org", "www.example.org", "badexample.org", "example.net"}) {
      engine_sets(file, "session", "value-of-" + std::string(host), host);
    }
  }
  void forget(const std::optional<std::string>& site) {
    CookieDeadline deadline;
    CookieDatabase shared(file, CookieDatabase::Access::read_write, deadline);
    forget_cookies(shared, site);
  }

  testing_support::TempDir folder{"velune-forget-cookies"};
  std::filesystem::path file = folder.path() / "cookies.sqlite";
};

TEST_F(ForgetCookiesTest, ASiteTakesItsHostsCookiesAndLeavesOtherSitesAlone) {
  forget("example.org");
  for (const char* gone : {"example.org", ".example.org", "www.example.org"}) {
    EXPECT_EQ(cookie_count(file, gone), 0u) << gone;
  }
  // badexample.org ends in the site's letters but with no dot before them, so a bare suffix match
  // would wrongly take it.
  for (const char* kept : {"badexample.org", "example.net"}) {
    EXPECT_EQ(cookie_count(file, kept), 1u) << kept;
  }
}

TEST_F(ForgetCookiesTest, NoSiteTakesEveryCookie) {
  forget(std::nullopt);
  EXPECT_EQ(cookie_count(file), 0u);
}

TEST_F(ForgetCookiesTest, AFileWithoutTheTableIsLeftAsItIs) {
  // Nothing has written this file, so it has no cookie table; both calls must treat that as no
  // cookies.
  const std::filesystem::path empty = folder.path() / "empty.sqlite";
  CookieDeadline deadline;
  CookieDatabase shared(empty, CookieDatabase::Access::read_write, deadline);
  EXPECT_NO_THROW(forget_cookies(shared, "example.org"));
  EXPECT_EQ(cookie_bytes_by_host(shared), (std::map<std::string, std::uint64_t>{}));
}

TEST_F(ForgetCookiesTest, BytesAreCountedByHostInBytesNotLetters) {
  engine_sets(file, "名", "値", "example.net");
  CookieDeadline deadline;
  CookieDatabase shared(file, CookieDatabase::Access::read_only, deadline);
  const auto bytes = cookie_bytes_by_host(shared);
  // The cookie of .example.org is not added in: 7 bytes of name and 20 of value make 27.
  EXPECT_EQ(bytes.at("example.org"),
            std::string("session").size() + std::string("value-of-example.org").size());
  // Each of the two characters is three bytes in UTF-8: 27 + 6 = 33, where counting letters would
  // give 29.
  EXPECT_EQ(bytes.at("example.net"),
            std::string("session").size() + std::string("value-of-example.net").size() + 6);
}

}  // namespace
}  // namespace velune
