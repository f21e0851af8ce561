// The page-health record: its reader's rules, its exact file text, and the
// merge that keeps one outcome per address, the newest last.
#include <gtest/gtest.h>

#include "settings/page_health_json.h"
#include "support/case_name.h"

namespace velune {
namespace {

// The kinds differ in what they carry: shown and other_host have milliseconds, not_loaded has a
// reason, and other_host also names the host. Members that a kind lacks stay 0 or empty, so the
// round trip below can restore them.
const PageHealth kEveryOutcome{{
    {"https://board.example/", PageOutcomeKind::shown, 1735787045, 812, {}, {}},
    {"https://slow.example/", PageOutcomeKind::not_ready, 1735787046, 0, {}, {}},
    {"http://127.0.0.1:9/",
     PageOutcomeKind::not_loaded,
     1735787047,
     0,
     "Could not connect: Connection refused",
     {}},
    {"file:///home/me/crash.html", PageOutcomeKind::process_ended, 1735787048, 0, {}, {}},
    {"https://heavy.example/", PageOutcomeKind::memory_replaced, 1735787049, 0, {}, {}},
    {"https://grafana.example/d/1",
     PageOutcomeKind::other_host,
     1735787050,
     1530,
     {},
     "login.example"},
}};

// The not_loaded entry has 0 milliseconds in memory, but its text holds no "ms" at all. The file
// text and the compact page text have the same members in the same order.
TEST(PageHealthFileText, ExactLayoutAndReadsBack) {
  EXPECT_EQ(page_health_file_text({}), "{\n  \"pages\": []\n}");
  const PageHealth two{{kEveryOutcome.pages[0], kEveryOutcome.pages[2]}};
  EXPECT_EQ(page_health_file_text(two),
            "{\n"
            "  \"pages\": [\n"
            "    {\n"
            "      \"uri\": \"https://board.example/\",\n"
            "      \"outcome\": \"shown\",\n"
            "      \"at\": 1735787045,\n"
            "      \"ms\": 812\n"
            "    },\n"
            "    {\n"
            "      \"uri\": \"http://127.0.0.1:9/\",\n"
            "      \"outcome\": \"not_loaded\",\n"
            "      \"at\": 1735787047,\n"
            "      \"reason\": \"Could not connect: Connection refused\"\n"
            "    }\n"
            "  ]\n"
            "}");
  EXPECT_EQ(page_health_page_text(two),
            R"({"pages":[{"uri":"https://board.example/","outcome":"shown","at":1735787045,)"
            R"("ms":812},{"uri":"http://127.0.0.1:9/","outcome":"not_loaded","at":1735787047,)"
            R"("reason":"Could not connect: Connection refused"}]})");
  // One reader must accept both layouts and rebuild every kind in the table, so a new member needs
  // support in both writers and in the reader.
  for (const auto& text :
       {page_health_file_text(kEveryOutcome), page_health_page_text(kEveryOutcome)}) {
    EXPECT_EQ(read_page_health(text), kEveryOutcome) << text;
  }
}

// Unknown members are skipped whatever their value, as "extra" with its array and "v" on the
// record show, so a file with additional members can still be read.
TEST(PageHealthRead, MembersAnOutcomeDoesNotHaveAreSkipped) {
  // A reason on a shown page means nothing: it is neither kept nor refused.
  const auto read = read_page_health(
      R"({"pages":[{"uri":"a","outcome":"shown","at":5,"ms":7,"reason":"x","extra":[1]}],"v":2})");
  ASSERT_TRUE(read);
  EXPECT_EQ(read->pages, (std::vector<PageOutcome>{{"a", PageOutcomeKind::shown, 5, 7, "x", {}}}));
}

struct RefuseCase {
  std::string_view name;
  std::string_view text;
};

class PageHealthReadRefuses : public testing::TestWithParam<RefuseCase> {};

// There is no partial result: one faulty entry gives an empty optional for the whole record.
TEST_P(PageHealthReadRefuses, TheWholeText) {
  EXPECT_FALSE(read_page_health(GetParam().text).has_value()) << GetParam().text;
}

// Several cases use not_ready because it needs no further members, which leaves one fault per
// text. The other_host case includes "ms" for the same reason, so only the host is missing. The
// limit on milliseconds is 60 * 60 * 1000 = 3600000, and 3600001 is the first value past it. The
// last case is no raw string, since there \xFF would stay four characters instead of one byte.
INSTANTIATE_TEST_SUITE_P(
    Cases, PageHealthReadRefuses,
    testing::Values(
        RefuseCase{"no pages", R"({})"},
        RefuseCase{"an outcome it does not know",
                   R"({"pages":[{"uri":"a","outcome":"gone","at":1}]})"},
        RefuseCase{"shown without ms", R"({"pages":[{"uri":"a","outcome":"shown","at":1}]})"},
        RefuseCase{"not loaded without a reason",
                   R"({"pages":[{"uri":"a","outcome":"not_loaded","at":1}]})"},
        RefuseCase{"another host without the host",
                   R"({"pages":[{"uri":"a","outcome":"other_host","at":1,"ms":3}]})"},
        RefuseCase{"a time before 1970",
                   R"({"pages":[{"uri":"a","outcome":"not_ready","at":-1}]})"},
        RefuseCase{"a time as text", R"({"pages":[{"uri":"a","outcome":"not_ready","at":"1"}]})"},
        RefuseCase{"more than an hour of ms",
                   R"({"pages":[{"uri":"a","outcome":"shown","at":1,"ms":3600001}]})"},
        RefuseCase{"a key twice",
                   R"({"pages":[{"uri":"a","uri":"b","outcome":"not_ready","at":1}]})"},
        RefuseCase{"the list form of a page", R"({"pages":[["a","not_ready",1]]})"},
        RefuseCase{"the list form of the record", R"([[]])"},
        RefuseCase{"text after the record", R"({"pages":[]} x)"},
        RefuseCase{"not UTF-8",
                   "{\"pages\":[{\"uri\":\"\xFF\",\"outcome\":\"not_ready\",\"at\":1}]}"}),
    testing_support::NameOfCase());

// Outcomes made here differ only in address and time, so the merge tests can tell which of two
// records for one address survived.
PageOutcome at(std::string uri, std::int64_t when) {
  return PageOutcome{std::move(uri), PageOutcomeKind::not_ready, when, 0, {}, {}};
}

// The old a with time 1 goes and a with time 4 is added at the end, behind b and c. The rule also
// holds within one batch: d with time 5 is replaced by d with time 6.
TEST(PageHealthMerge, OneOutcomePerAddressTheNewestLast) {
  PageHealth health{{at("a", 1), at("b", 2), at("c", 3)}};
  merge_outcomes(health, {at("a", 4), at("d", 5), at("d", 6)});
  EXPECT_EQ(health.pages,
            (std::vector<PageOutcome>{at("b", 2), at("c", 3), at("a", 4), at("d", 6)}));
}

TEST(PageHealthMerge, TheOldestGoBeyondTheLimit) {
  PageHealth health;
  std::vector<PageOutcome> many;
  // Times rise along with the positions, so the oldest entries are also the first ones and the
  // test has one clear answer.
  for (std::size_t index = 0; index < kPageHealthLimit + 5; ++index) {
    many.push_back(at("page-" + std::to_string(index), static_cast<std::int64_t>(index)));
  }
  merge_outcomes(health, many);
  ASSERT_EQ(health.pages.size(), kPageHealthLimit);
  // Five entries too many push out page-0 to page-4. The list then runs from page-5 to the last
  // index, kPageHealthLimit + 4, which is again exactly kPageHealthLimit entries.
  EXPECT_EQ(health.pages.front().uri, "page-5");
  EXPECT_EQ(health.pages.back().uri, "page-" + std::to_string(kPageHealthLimit + 4));
}

}  // namespace
}  // namespace velune
