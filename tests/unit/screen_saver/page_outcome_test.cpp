// What a run records of a page: on another host than its own or not, why
// it failed, and outcomes that wait while the file cannot be written.
#include <gtest/gtest.h>

#include "screen_saver/page_outcome.h"

namespace velune {
namespace {

TEST(OtherHost, OnlyAnotherNameOfAWebAddressCounts) {
  const struct {
    const char* address;
    const char* shown;
    std::optional<std::string> host;
  } cases[] = {
      {"https://grafana.example.org/d/1", "https://login.example.org/?next=/d/1",
       "login.example.org"},
      {"http://127.0.0.1:8080/board", "http://localhost:8080/login", "localhost"},
      {"https://board.example/", "https://board.example/login", std::nullopt},
      {"http://board.example/", "https://board.example:8443/", std::nullopt},  // scheme, port
      {"https://Board.Example/", "https://board.example/", std::nullopt},      // case
      {"https://example.org/", "https://www.example.org/", std::nullopt},
      {"https://www.example.org/", "https://example.org/", std::nullopt},
      {"https://example.org/", "https://accounts.google.com/signin", "accounts.google.com"},
      {"file:///home/me/wall.html", "https://cdn.example/", std::nullopt},  // no host of its own
      {"screensavers/default/index.html", "about:blank", std::nullopt},
      {"https://example.org/", "", std::nullopt},  // nothing shown yet
  };
  for (const auto& item : cases) {
    EXPECT_EQ(other_host(item.address, item.shown), item.host) << item.address << " " << item.shown;
  }
}

TEST(PageOutcomes, ReadyAndTroubleAsRecorded) {
  // The time stamp is the last argument but the third field, ahead of the load time, so 1000 and
  // 812 change places between call and outcome. The page stayed on its own host, which leaves the
  // host field empty.
  EXPECT_EQ(ready_outcome("https://a.example/", "https://a.example/x",
                          std::chrono::milliseconds{812}, 1000),
            (PageOutcome{"https://a.example/", PageOutcomeKind::shown, 1000, 812, {}, {}}));
  // Two hours are 7,200,000 ms, but the outcome holds kPageHealthMaxMilliseconds: a longer load is
  // capped, not refused.
  EXPECT_EQ(ready_outcome("https://a.example/", "https://sso.example/", std::chrono::hours{2}, 5),
            (PageOutcome{"https://a.example/",
                         PageOutcomeKind::other_host,
                         5,
                         kPageHealthMaxMilliseconds,
                         {},
                         "sso.example"}));
  // The reason is kept for load_failed alone, where an empty one becomes a fixed sentence. The "x"
  // given with page_process_gone must not reach the outcome.
  const struct {
    PageTrouble trouble;
    const char* reason;
    PageOutcome outcome;
  } troubles[] = {
      {PageTrouble::not_ready_in_time, "", {"a", PageOutcomeKind::not_ready, 7, 0, {}, {}}},
      {PageTrouble::load_failed,
       "Could not connect: Connection refused",
       {"a", PageOutcomeKind::not_loaded, 7, 0, "Could not connect: Connection refused", {}}},
      {PageTrouble::load_failed,
       "",
       {"a", PageOutcomeKind::not_loaded, 7, 0, "the page could not be loaded", {}}},
      {PageTrouble::page_process_gone, "x", {"a", PageOutcomeKind::process_ended, 7, 0, {}, {}}},
      {PageTrouble::memory_exceeded, "", {"a", PageOutcomeKind::memory_replaced, 7, 0, {}, {}}},
  };
  for (const auto& item : troubles) {
    EXPECT_EQ(trouble_outcome("a", item.trouble, item.reason, 7), item.outcome);
  }
}

TEST(PageHealthLog, OutcomesWaitUntilTheyAreWritten) {
  PageHealthLog log;
  std::vector<std::vector<PageOutcome>> written;
  bool file_free = false;
  // Captures by reference, so setting file_free later changes what the next write answers. Failed
  // attempts are noted in written as well.
  const auto write = [&](const std::vector<PageOutcome>& outcomes) {
    written.push_back(outcomes);
    return file_free;
  };
  const PageOutcome first{"a", PageOutcomeKind::not_ready, 1, 0, {}, {}};
  const PageOutcome second{"b", PageOutcomeKind::not_ready, 2, 0, {}, {}};
  record_outcome(log, first, write);
  EXPECT_EQ(log.pending, std::vector<PageOutcome>{first});
  file_free = true;
  // The one waiting and the new one go out in a single write, oldest first, and a write that
  // succeeds empties pending.
  record_outcome(log, second, write);
  EXPECT_TRUE(log.pending.empty());
  EXPECT_EQ(written.back(), (std::vector<PageOutcome>{first, second}));
}

}  // namespace
}  // namespace velune
