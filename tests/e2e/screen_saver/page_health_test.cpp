// Every run records how each of its pages fared, in the user's state
// folder: a rotation of a page on a closed port and one that its server
// sends to another host (as to a sign-in page) leaves the two records, with
// the engine's reason and the host; a selected page that shows leaves how
// long it took.
#include <algorithm>
#include <ctime>

#include "screen_saver/support.h"
#include "settings/page_health_json.h"
#include "text/escape.h"

namespace velune::e2e {
namespace {

class PageHealthTest : public SaverTest {
 protected:
  // The record once it holds an outcome for each address (at most
  // kStartupTimeout), as the file is then.
  PageHealth wait_for_records(const std::vector<std::string>& uris) const {
    const std::filesystem::path file = velune->home() / "state/velune/page-health.json";
    PageHealth health;
    wait_until(
        [&] {
          health = read_page_health(read_text_file(file)).value_or(PageHealth{});
          return std::all_of(uris.begin(), uris.end(), [&](const std::string& uri) {
            return std::any_of(health.pages.begin(), health.pages.end(),
                               [&](const PageOutcome& outcome) { return outcome.uri == uri; });
          });
        },
        kStartupTimeout, milliseconds{100});
    return health;
  }

  static const PageOutcome* outcome_of(const PageHealth& health, const std::string& uri) {
    for (const PageOutcome& outcome : health.pages) {
      if (outcome.uri == uri) return &outcome;
    }
    return nullptr;
  }

  // Once armed (half a second after the first page shows).
  void end_with_a_key() {
    ASSERT_TRUE(still_running_after(milliseconds{1000})) << log();
    x->key_tap("a");
    EXPECT_EQ(velune->wait_for_exit(kShortTimeout), exited_with(0)) << log();
  }
};

TEST_F(PageHealthTest, ARunRecordsAPageNotLoadedAndOneSentToAnotherHost) {
  const std::string closed = "http://127.0.0.1:" + std::to_string(closed_port()) + "/board";
  // The same server under another name: the page ends up on another host.
  const std::string sent_away = page_sent_to_another_host();
  write_rotation({closed, sent_away}, 2);
  const auto started = std::time(nullptr);
  start_velune({"/s"});

  const PageHealth health = wait_for_records({closed, sent_away});
  const PageOutcome* not_loaded = outcome_of(health, closed);
  ASSERT_NE(not_loaded, nullptr) << log();
  EXPECT_EQ(not_loaded->kind, PageOutcomeKind::not_loaded);
  EXPECT_NE(not_loaded->reason.find("Connection refused"), std::string::npos) << not_loaded->reason;
  EXPECT_GE(not_loaded->at, started);
  const PageOutcome* other = outcome_of(health, sent_away);
  ASSERT_NE(other, nullptr) << log();
  EXPECT_EQ(other->kind, PageOutcomeKind::other_host);
  EXPECT_EQ(other->host, "localhost");
  EXPECT_GT(other->milliseconds, 0);
  EXPECT_LT(other->milliseconds, 10000);
  end_with_a_key();
}

TEST_F(PageHealthTest, ASelectedPageThatShowsRecordsHowLongItTook) {
  const std::string page = file_address(status_page());
  select_source(page);
  start_velune({"/s"});
  const PageHealth health = wait_for_records({page});
  const PageOutcome* shown = outcome_of(health, page);
  ASSERT_NE(shown, nullptr) << log();
  EXPECT_EQ(shown->kind, PageOutcomeKind::shown);
  EXPECT_GT(shown->milliseconds, 0);
  EXPECT_LT(shown->milliseconds, 10000);
  EXPECT_EQ(health.pages.size(), 1u) << "the default saver it never needed is not recorded";
  end_with_a_key();
}

}  // namespace
}  // namespace velune::e2e
