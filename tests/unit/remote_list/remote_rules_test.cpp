// The remote list's rules apart from any server: the address forms and
// "{hostname}", where a redirect may lead, what a list may name, when the
// next check comes, Retry-After, and the kept state's file.
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "remote_list/fetch_timing.h"
#include "remote_list/remote_address.h"
#include "settings/remote_state.h"
#include "settings/rotation_json.h"

namespace velune {
namespace {

// Lets the http: row below through. A key that does not parse, such as "not a key", is refused
// even on an https: url, which needs none.
constexpr std::string_view kKey = "RWTZSym91ynIPKQgBE3a8nNnKL3xFqx2iPPmUf0ftw2dClxnNHNcbO4W";

TEST(ListAddress, FormsAndHostName) {
  const struct {
    RemoteRotation remote;
    std::variant<ListAddress, Refusal> expected;
  } cases[] = {
      {{"https://signage.example/{hostname}.json"},
       ListAddress{"https://signage.example/wall-7.json", ListScheme::https}},
      {{"HTTPS://signage.example/groups/{hostname}/{hostname}.json", 1440},
       ListAddress{"HTTPS://signage.example/groups/wall-7/wall-7.json", ListScheme::https}},
      {{"file:///srv/velune/{hostname}.json", 1},
       ListAddress{"file:///srv/velune/wall-7.json", ListScheme::file}},
      {{"http://10.0.0.1/list.json", 5, std::string(kKey)},
       ListAddress{"http://10.0.0.1/list.json", ListScheme::http}},
      {{"http://10.0.0.1/list.json"},
       Refusal{"an http: url needs a public_key (use https: otherwise)"}},
      {{"ftp://files.example/list.json"},
       Refusal{"the url must be https:, file:, or http: with a public_key"}},
      {{"/srv/velune/list.json"}, Refusal{"the url is not an absolute address"}},
      {{""}, Refusal{"the url is not an absolute address"}},
      {{"https:///list.json"}, Refusal{"the url is not an absolute address"}},
      {{"https://signage.example/list.json", 0}, Refusal{"minutes must be from 1 to 1440"}},
      {{"https://signage.example/list.json", 1441}, Refusal{"minutes must be from 1 to 1440"}},
      {{"https://signage.example/list.json", 5, "not a key"},
       Refusal{"public_key is not a minisign public key"}},
  };
  for (const auto& item : cases) {
    const auto resolved = resolve_list_address(item.remote, "wall-7");
    // Stops here on the wrong alternative, since std::get below would otherwise throw without
    // naming the url.
    ASSERT_EQ(resolved.index(), item.expected.index()) << item.remote.url;
    if (const auto* address = std::get_if<ListAddress>(&resolved)) {
      EXPECT_EQ(address->url, std::get<ListAddress>(item.expected).url);
      EXPECT_EQ(address->scheme, std::get<ListAddress>(item.expected).scheme);
    } else {
      EXPECT_EQ(std::get<Refusal>(resolved), std::get<Refusal>(item.expected)) << item.remote.url;
    }
  }
  // A host name that an address cannot hold as it is goes in encoded.
  EXPECT_EQ(
      std::get<ListAddress>(resolve_list_address({"https://a.example/{hostname}"}, "a b/c")).url,
      "https://a.example/a%20b%2Fc");
  EXPECT_EQ(remote_rotation_refusal({"http://a.example/list.json"}),
            Refusal{"an http: url needs a public_key (use https: otherwise)"});
  EXPECT_EQ(remote_rotation_refusal({"https://a.example/list.json"}), std::nullopt);
}

TEST(ListAddress, WhereRedirectsMayLead) {
  // The second argument admits plain http:, but file: and ftp: stay refused even with it set, so
  // that a redirect cannot turn a web fetch into a read of a local file.
  EXPECT_TRUE(allowed_after_redirect("https://cdn.example/list.json", false));
  EXPECT_FALSE(allowed_after_redirect("http://cdn.example/list.json", false));
  EXPECT_TRUE(allowed_after_redirect("http://cdn.example/list.json", true));
  EXPECT_FALSE(allowed_after_redirect("file:///etc/passwd", true));
  EXPECT_FALSE(allowed_after_redirect("ftp://cdn.example/list.json", true));
}

TEST(RemoteListContent, OnlyWebAddressesAndBuiltInSavers) {
  // value() needs read_rotation to have accepted the list, so the bad addresses below get past the
  // reader and it is remote_list_refusal that must catch them. Both arguments are pasted into the
  // JSON unescaped, so they must hold no quotes or backslashes.
  const auto list = [](std::string_view uri, std::string_view otherwise = "default") {
    return read_rotation(R"({"enabled":true,"otherwise":")" + std::string(otherwise) +
                         R"(","pages":[{"uri":")" + std::string(uri) + R"(","seconds":5}]})")
        .value();
  };
  for (const std::string_view good : {"https://board.example/", "HTTP://board.example:8080/x?y#z",
                                      "screensavers/default/index.html"}) {
    EXPECT_EQ(remote_list_refusal(list(good)), std::nullopt) << good;
  }
  EXPECT_EQ(remote_list_refusal(list("https://a.example/", "blank")), std::nullopt);
  for (const std::string_view bad :
       {"file:///home/me/secret.html", "/home/me/page.html", "page.html", "javascript:alert(1)",
        "data:text/html,hi", "Screensavers/default/index.html", "https:///x"}) {
    const auto refusal = remote_list_refusal(list(bad));
    ASSERT_TRUE(refusal.has_value()) << bad;
    EXPECT_EQ(refusal->reason, "the list names \"" + std::string(bad) +
                                   "\", which is neither a web address nor a built-in saver");
  }
  // otherwise is held to the same rule as a page, apart from its words "default" and "blank", and
  // its refusal says where the address stood.
  EXPECT_EQ(remote_list_refusal(list("https://a.example/", "file:///etc/motd")),
            Refusal{"the list's otherwise names \"file:///etc/motd\", which is neither a web "
                    "address nor a built-in saver"});
}

// Each delay falls within a fifth either side of a base. With no failures the base is the
// interval: 5 minutes is 300 s, so 240 to 360. After failures it is 60 s, doubled for each further
// one and capped at the interval: 5 failures give 960 s, so 768 to 1152, while a sixth would give
// 1920 and is held to 30 minutes, so 1440 to 2160. With 999 failures the doubling must not
// overflow.
TEST(NextCheckDelay, EveryFewMinutesWithJitterAndBackoff) {
  std::mt19937 random{7};
  const struct {
    int minutes;
    int failures;
    // A server's wish can lengthen the wait but not shorten it: 3600 s outlasts the backoff and
    // comes back exactly, without jitter, while 1 s leaves the usual 48 to 72.
    std::optional<std::chrono::seconds> retry_after;
    std::chrono::seconds low, high;
  } cases[] = {
      {5, 0, std::nullopt, std::chrono::seconds{240}, std::chrono::seconds{360}},
      {1440, 0, std::nullopt, std::chrono::seconds{69120}, std::chrono::seconds{103680}},
      {30, 1, std::nullopt, std::chrono::seconds{48}, std::chrono::seconds{72}},
      {30, 2, std::nullopt, std::chrono::seconds{96}, std::chrono::seconds{144}},
      {30, 3, std::nullopt, std::chrono::seconds{192}, std::chrono::seconds{288}},
      {30, 5, std::nullopt, std::chrono::seconds{768}, std::chrono::seconds{1152}},
      {30, 6, std::nullopt, std::chrono::seconds{1440}, std::chrono::seconds{2160}},
      {5, 4, std::nullopt, std::chrono::seconds{240}, std::chrono::seconds{360}},
      {5, 999, std::nullopt, std::chrono::seconds{240}, std::chrono::seconds{360}},
      {5, 1, std::chrono::seconds{3600}, std::chrono::seconds{3600}, std::chrono::seconds{3600}},
      {5, 1, std::chrono::seconds{1}, std::chrono::seconds{48}, std::chrono::seconds{72}},
  };
  for (const auto& item : cases) {
    std::set<long> seen;
    for (int draw = 0; draw < 200; ++draw) {
      const auto delay = next_check_delay(item.minutes, item.failures, item.retry_after, random);
      EXPECT_GE(delay, item.low) << item.minutes << " " << item.failures;
      EXPECT_LE(delay, item.high) << item.minutes << " " << item.failures;
      seen.insert(static_cast<long>(delay.count()));
    }
    // Screens that start together spread out.
    if (item.low != item.high) {
      // The narrowest band, 48 to 72, holds 25 whole seconds, so the 200 draws must reach at least
      // 21 of them.
      EXPECT_GT(seen.size(), 20U) << item.minutes << " " << item.failures;
    }
  }
}

TEST(RetryAfter, SecondsOrAnHttpDate) {
  const std::int64_t now = 1445412480;  // Wed, 21 Oct 2015 07:28:00 GMT
  // No value means an unreadable header, which differs from zero, a wait already over. A date
  // becomes the seconds from now: 07:38 less 07:28 is 600, and a date gone by gives 0. Digits too
  // many for an integer still count as a number and give the bound, as does 172800.
  const struct {
    std::string_view value;
    std::optional<std::chrono::seconds> expected;
  } cases[] = {
      {"120", std::chrono::seconds{120}},
      {" 0 ", std::chrono::seconds{0}},
      {"Wed, 21 Oct 2015 07:38:00 GMT", std::chrono::seconds{600}},
      {"Wed, 21 Oct 2015 07:00:00 GMT", std::chrono::seconds{0}},
      {"99999999999999999999999", kRetryAfterBound},
      {"172800", kRetryAfterBound},
      {"", std::nullopt},
      {"soon", std::nullopt},
      {"-5", std::nullopt},
      {"1.5", std::nullopt},
  };
  for (const auto& item : cases) {
    EXPECT_EQ(read_retry_after(item.value, now), item.expected) << item.value;
  }
}

TEST(RemoteStateFile, ReadsBackAndRefusesWhatIsWrong) {
  // The times differ from one another so that two of them swapped in writing or reading would
  // show. The quotes and line break in the texts check that they are escaped and restored.
  const RemoteListState state{"https://a.example/list.json",
                              "{\"enabled\":true,\n\"pages\":[]}\n",
                              "\"v1\"",
                              "Wed, 21 Oct 2015 07:28:00 GMT",
                              1800000000,
                              "https://a.example/list.json",
                              1800000100,
                              1800000050,
                              1800000400,
                              "HTTP status 503",
                              1800000090,
                              2};
  EXPECT_EQ(read_remote_state(remote_state_file_text(state)), state);
  EXPECT_EQ(read_remote_state(remote_state_file_text({})), RemoteListState{});
  EXPECT_EQ(read_remote_state("{}"), RemoteListState{});
  // No value, as against an empty state, marks a file that cannot be used: cut short, a wrong
  // type, a negative or fractional time, a key given twice, or more text after the object.
  for (const std::string_view bad :
       {"", "[", R"({"url":1})", R"({"last_check":-1})", R"({"failures":"2"})",
        R"({"list":"a","list":"b"})", R"({"last_check":1.5})", "{} {}"}) {
    EXPECT_EQ(read_remote_state(bad), std::nullopt) << bad;
  }
}

}  // namespace
}  // namespace velune
