// A policy file's text: the members it sets, read by the user files' own
// rules, and the reason (with the place) when it is refused whole.
#include <gtest/gtest.h>

#include "settings/policy_json.h"
#include "support/case_name.h"

namespace velune {
namespace {

// One row of the accepting table. The whole Policy read from the text must equal expected, so a
// member the row leaves empty must come out unset.
struct AcceptCase {
  std::string_view name;
  std::string_view text;
  Policy expected;
  // The test compares this even when a row leaves it out, so such a row asserts that no unknown
  // member was reported.
  std::vector<std::string> unknown = {};
};

class PolicyReadAccepts : public testing::TestWithParam<AcceptCase> {};

TEST_P(PolicyReadAccepts, GivesTheMembersSet) {
  const PolicyText read = read_policy(GetParam().text);
  // ASSERT ends the test here when the text was refused, because the next line dereferences
  // read.policy, which would then hold nothing. The refusal is printed to show why.
  ASSERT_TRUE(read.policy) << read.refusal;
  EXPECT_EQ(*read.policy, GetParam().expected);
  EXPECT_EQ(read.unknown_members, GetParam().unknown);
}

// Sets the remote rotation alone and leaves the rest of the Policy as constructed, so comparing
// with it also checks that the text set nothing else.
Policy with_remote(RemoteRotation remote) {
  Policy policy;
  policy.remote_rotation = std::move(remote);
  return policy;
}

// The values go by position: selected_uri, custom_sources, allow_user_sources, rotation,
// remote_rotation. The JSON for it names no order and gives its page no zoom, so the listed order
// and the page's default zoom are what the reader has to fill in.
const Policy kEveryMember{
    "https://board.example/", std::vector<Source>{{"https://board.example/", "Board"}}, false,
    Rotation{true, RotationOrder::listed, RotationMonitors::each, {{"https://board.example/", 60}}},
    RemoteRotation{"https://lists.example/{hostname}.json", 10,
                   "RWQf6LRCGA9i53mlYecO4IzT51TGPpvWucNSCh1CBM0QTaLn73Y7GFO3"}};

// Unset and empty differ: "selected_uri":"" must give a set but empty string, while {} leaves the
// member unset. Only top-level unknown names are reported, so "x":{"y":[null]} yields "x" and not
// "y". Both ends of the range of minutes appear, 1 and 1440. The http: address is accepted because
// a key comes with it; capitals in the scheme do no harm, and the address is kept as written. In
// the list form, values stand by position: address, then minutes.
INSTANTIATE_TEST_SUITE_P(
    Cases, PolicyReadAccepts,
    testing::Values(
        AcceptCase{"an empty object sets nothing", " {} ", {}},
        AcceptCase{"every member",
                   R"({
  "selected_uri": "https://board.example/",
  "custom_sources": [{"uri": "https://board.example/", "name": "Board"}],
  "allow_user_sources": false,
  "rotation": {"enabled": true, "monitors": "each",
               "pages": [{"uri": "https://board.example/", "seconds": 60}]},
  "remote_rotation": {"url": "https://lists.example/{hostname}.json", "minutes": 10,
                      "public_key": "RWQf6LRCGA9i53mlYecO4IzT51TGPpvWucNSCh1CBM0QTaLn73Y7GFO3"}
})",
                   kEveryMember},
        AcceptCase{"an empty selection is a locked empty selection", R"({"selected_uri":""})",
                   Policy{std::string(), {}, {}, {}, {}}},
        AcceptCase{"unknown members are skipped and named",
                   R"({"selectd_uri":"x","allow_user_sources":true,"x":{"y":[null]}})",
                   Policy{{}, {}, true, {}, {}},
                   {"selectd_uri", "x"}},
        AcceptCase{"minutes left out are 5", R"({"remote_rotation":{"url":"https://l.example/"}})",
                   with_remote({"https://l.example/", 5, {}})},
        AcceptCase{"the bounds of minutes, a file: list",
                   R"({"remote_rotation":{"url":"file:///srv/list.json","minutes":1440}})",
                   with_remote({"file:///srv/list.json", 1440, {}})},
        AcceptCase{
            "http: with a key, the scheme in capitals",
            R"({"remote_rotation":{"url":"HTTP://l.example/","minutes":1,"public_key":"k"}})",
            with_remote({"HTTP://l.example/", 1, "k"})},
        AcceptCase{"the record's list form", R"({"remote_rotation":["https://l.example/",30]})",
                   with_remote({"https://l.example/", 30, {}})}),
    testing_support::NameOfCase());

// One row of the refusing table. The message is compared complete with its place, so a change of
// wording or of column counting in the reader shows up here.
struct RefuseCase {
  std::string_view name;
  std::string_view text;
  std::string_view reason;  // the whole refusal
};

class PolicyReadRefuses : public testing::TestWithParam<RefuseCase> {};

// A refusal leaves no partial policy, even when members before the fault were good, as in the row
// with a trailing comma.
TEST_P(PolicyReadRefuses, TheWholeTextAndSaysWhyAndWhere) {
  const PolicyText read = read_policy(GetParam().text);
  EXPECT_FALSE(read.policy);
  EXPECT_EQ(read.refusal, GetParam().reason);
}

// Lines and columns start at 1. In {"selected_uri":null} the quoted name fills columns 2 to 15 and
// the colon 16, so the value is reported at 17. A value out of range is reported just past its
// last digit: minutes 0 stands at 50 and gives 51, 1441 ends at 53 and gives 54. Faults of the
// address or key point at the start of the remote_rotation object, column 20. In the last row each
// two-byte character counts as one column, which gives 18 where bytes would give 20.
INSTANTIATE_TEST_SUITE_P(
    Cases, PolicyReadRefuses,
    testing::Values(
        RefuseCase{"empty", "", "not a JSON object (line 1, column 1)"},
        RefuseCase{"a list", "[]", "not a JSON object (line 1, column 1)"},
        RefuseCase{"not UTF-8", "{\"selected_uri\":\"\xC3\"}", "not valid UTF-8"},
        RefuseCase{"a byte-order mark", "\xEF\xBB\xBF{}", "not a JSON object (line 1, column 1)"},
        RefuseCase{"selection a number", "{\n  \"selected_uri\": 5\n}",
                   "\"selected_uri\" is not a text (line 2, column 19)"},
        RefuseCase{"selection null", R"({"selected_uri":null})",
                   "\"selected_uri\" is not a text (line 1, column 17)"},
        RefuseCase{"a source without a name", R"({"custom_sources":[{"uri":"a"}]})",
                   "\"custom_sources\" is not a list of sources ({\"uri\": text, \"name\": "
                   "text}) (line 1, column 31)"},
        RefuseCase{"allow as a string", R"({"allow_user_sources":"false"})",
                   "\"allow_user_sources\" is not true or false (line 1, column 23)"},
        RefuseCase{"a rotation page of 1 second",
                   R"({"rotation":{"enabled":true,"pages":[{"uri":"a","seconds":1}]}})",
                   "\"rotation\" is not a rotation as rotation.json holds one (line 1, column "
                   "60)"},
        RefuseCase{"http: without a key", R"({"remote_rotation":{"url":"http://l.example/"}})",
                   "\"remote_rotation\": an http: address needs \"public_key\" (use https:, or "
                   "sign the list) (line 1, column 20)"},
        RefuseCase{"another scheme", R"({"remote_rotation":{"url":"ftp://l.example/"}})",
                   "\"remote_rotation\": the address must begin with https:, file: or http: "
                   "(line 1, column 20)"},
        RefuseCase{"no scheme", R"({"remote_rotation":{"url":"l.example/list.json"}})",
                   "\"remote_rotation\": the address must begin with https:, file: or http: "
                   "(line 1, column 20)"},
        RefuseCase{"an empty key", R"({"remote_rotation":{"url":"https://l/","public_key":""}})",
                   "\"remote_rotation\": \"public_key\" is empty (line 1, column 20)"},
        RefuseCase{"minutes 0", R"({"remote_rotation":{"url":"https://l/","minutes":0}})",
                   "\"remote_rotation\" is not a remote list ({\"url\": text, \"minutes\": 1 to "
                   "1440, \"public_key\": text}) (line 1, column 51)"},
        RefuseCase{"minutes 1441", R"({"remote_rotation":{"url":"https://l/","minutes":1441}})",
                   "\"remote_rotation\" is not a remote list ({\"url\": text, \"minutes\": 1 to "
                   "1440, \"public_key\": text}) (line 1, column 54)"},
        RefuseCase{"no url", R"({"remote_rotation":{"minutes":5}})",
                   "\"remote_rotation\" is not a remote list ({\"url\": text, \"minutes\": 1 to "
                   "1440, \"public_key\": text}) (line 1, column 33)"},
        RefuseCase{"a member twice", "{\"selected_uri\":\"a\",\n\"selected_uri\":\"b\"}",
                   "\"selected_uri\" stands twice (line 2, column 15)"},
        RefuseCase{"a broken unknown member", R"({"note":tru})",
                   "not valid JSON (line 1, column 9)"},
        RefuseCase{"a trailing comma", R"({"selected_uri":"a",})",
                   "not valid JSON (line 1, column 21)"},
        RefuseCase{"text after the object", "{}\n{}",
                   "text after the JSON object (line 2, column 1)"},
        RefuseCase{"columns count characters", "{\"note\":\"\xC3\xA9\xC3\xA9\",\"x\":}",
                   "not valid JSON (line 1, column 18)"}),
    testing_support::NameOfCase());

}  // namespace
}  // namespace velune
