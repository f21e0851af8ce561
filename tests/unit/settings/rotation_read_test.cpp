// The rotation file's reader: what it accepts and gives, and what refuses
// the whole text.
#include <gtest/gtest.h>

#include "settings/rotation_json.h"
#include "support/case_name.h"

namespace velune {
namespace {

// One row of the accepting table: the text and the complete Rotation it must give, with the
// defaults for members the text leaves out.
struct AcceptCase {
  std::string_view name;
  std::string_view text;
  Rotation expected;
};

class RotationReadAccepts : public testing::TestWithParam<AcceptCase> {};

// A refused text gives nullopt, which never equals a Rotation, so this one comparison covers both
// acceptance and value.
TEST_P(RotationReadAccepts, GivesTheValue) {
  EXPECT_EQ(read_rotation(GetParam().text), GetParam().expected);
}

// The second page's zoom of 100 is not in the text; it is the value the reader must supply when
// "zoom" is missing.
const Rotation kExample{
    true,
    RotationOrder::listed,
    RotationMonitors::same,
    {{"https://status.example.org/", 300, 125}, {"screensavers/default/index.html", 60, 100}}};

INSTANTIATE_TEST_SUITE_P(
    Cases, RotationReadAccepts,
    testing::Values(
        AcceptCase{"the documented example",
                   R"({
  "enabled": true,
  "order": "listed",
  "monitors": "same",
  "pages": [
    { "uri": "https://status.example.org/", "seconds": 300, "zoom": 125 },
    { "uri": "screensavers/default/index.html", "seconds": 60 }
  ]
})",
                   kExample},
        AcceptCase{"order and monitors left out mean listed and same",
                   R"({"pages":[],"enabled":false})",
                   {}},
        AcceptCase{"shuffled and each",
                   R"({"enabled":true,"order":"shuffled","monitors":"each","pages":[]})",
                   {true, RotationOrder::shuffled, RotationMonitors::each, {}}},
        AcceptCase{"the bounds of seconds and zoom",
                   R"({"enabled":true,"pages":[{"uri":"a","seconds":0,"zoom":25},)"
                   R"({"uri":"b","seconds":2,"zoom":500},{"uri":"c","seconds":86400}]})",
                   {true,
                    RotationOrder::listed,
                    RotationMonitors::same,
                    {{"a", 0, 25}, {"b", 2, 500}, {"c", 86400, 100}}}},
        AcceptCase{"minus zero is zero",
                   R"({"enabled":true,"pages":[{"uri":"a","seconds":-0}]})",
                   {true, RotationOrder::listed, RotationMonitors::same, {{"a", 0, 100}}}},
        AcceptCase{"unknown members at every level are skipped",
                   R"({"version":3,"enabled":true,"pages":[{"uri":"a","seconds":5,)"
                   R"("title":{"x":[1.5e3,null]}}],"note":"hand-edited"})",
                   {true, RotationOrder::listed, RotationMonitors::same, {{"a", 5, 100}}}},
        AcceptCase{"escapes and non-ASCII addresses",
                   "{\"enabled\":false,\"pages\":[{\"uri\":\"file:///\\u00e9/\xE4\xB8\xAD\","
                   "\"seconds\":10}]}",
                   {false,
                    RotationOrder::listed,
                    RotationMonitors::same,
                    {{"file:///\xC3\xA9/\xE4\xB8\xAD", 10, 100}}}},
        AcceptCase{"the same page twice",
                   R"({"enabled":true,"pages":[{"uri":"a","seconds":3},{"uri":"a","seconds":3}]})",
                   {true, RotationOrder::listed, RotationMonitors::same, {{"a", 3}, {"a", 3}}}}),
    testing_support::NameOfCase());

// Holds no reason, unlike the policy reader's table, because read_rotation answers a refusal with
// nullopt alone. A row therefore proves its point only if its text has a single fault.
struct RefuseCase {
  std::string_view name;
  std::string_view text;
};

class RotationReadRefuses : public testing::TestWithParam<RefuseCase> {};

// One bad page or member costs the whole rotation; the reader does not drop the faulty part and
// keep the rest.
TEST_P(RotationReadRefuses, TheWholeText) {
  EXPECT_EQ(read_rotation(GetParam().text), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RotationReadRefuses,
    testing::Values(
        RefuseCase{"empty", ""}, RefuseCase{"empty object", "{}"},
        RefuseCase{"no pages", R"({"enabled":true})"}, RefuseCase{"no enabled", R"({"pages":[]})"},
        RefuseCase{"enabled as a string", R"({"enabled":"true","pages":[]})"},
        RefuseCase{"enabled as a number", R"({"enabled":1,"pages":[]})"},
        RefuseCase{"enabled null", R"({"enabled":null,"pages":[]})"},
        RefuseCase{"pages an object", R"({"enabled":true,"pages":{}})"},
        RefuseCase{"an unknown order", R"({"enabled":true,"order":"random","pages":[]})"},
        RefuseCase{"order in capitals", R"({"enabled":true,"order":"Listed","pages":[]})"},
        RefuseCase{"an unknown monitors", R"({"enabled":true,"monitors":"span","pages":[]})"},
        RefuseCase{"order null", R"({"enabled":true,"order":null,"pages":[]})"},
        RefuseCase{"a key twice", R"({"enabled":true,"enabled":false,"pages":[]})"},
        RefuseCase{"a key twice in a page",
                   R"({"enabled":true,"pages":[{"uri":"a","seconds":5,"seconds":6}]})"},
        RefuseCase{"a page without seconds", R"({"enabled":true,"pages":[{"uri":"a"}]})"},
        RefuseCase{"a page without uri", R"({"enabled":true,"pages":[{"seconds":5}]})"},
        RefuseCase{"a page as a string", R"({"enabled":true,"pages":["a"]})"},
        RefuseCase{"seconds 1", R"({"enabled":true,"pages":[{"uri":"a","seconds":1}]})"},
        RefuseCase{"seconds below zero", R"({"enabled":true,"pages":[{"uri":"a","seconds":-1}]})"},
        RefuseCase{"seconds 86401", R"({"enabled":true,"pages":[{"uri":"a","seconds":86401}]})"},
        RefuseCase{"seconds with a fraction",
                   R"({"enabled":true,"pages":[{"uri":"a","seconds":5.0}]})"},
        RefuseCase{"seconds with an exponent",
                   R"({"enabled":true,"pages":[{"uri":"a","seconds":6e1}]})"},
        RefuseCase{"seconds as a string",
                   R"({"enabled":true,"pages":[{"uri":"a","seconds":"5"}]})"},
        RefuseCase{"seconds of many digits",
                   R"({"enabled":true,"pages":[{"uri":"a","seconds":100000000000000000005}]})"},
        RefuseCase{"seconds with a leading zero",
                   R"({"enabled":true,"pages":[{"uri":"a","seconds":05}]})"},
        RefuseCase{"zoom 24", R"({"enabled":true,"pages":[{"uri":"a","seconds":5,"zoom":24}]})"},
        RefuseCase{"zoom 501", R"({"enabled":true,"pages":[{"uri":"a","seconds":5,"zoom":501}]})"},
        RefuseCase{"zoom null",
                   R"({"enabled":true,"pages":[{"uri":"a","seconds":5,"zoom":null}]})"},
        // Only the configuration file knows a form of bare values in order.
        RefuseCase{"the rotation as a list of its values",
                   R"([true,"listed","each",[{"uri":"a","seconds":5}]])"},
        RefuseCase{"a page as a list of its values", R"({"enabled":true,"pages":[["a",5,200]]})"},
        RefuseCase{"a page as a list of its two required values",
                   R"({"enabled":true,"pages":[["a",5]]})"},
        RefuseCase{"a window as a list of its values",
                   R"({"enabled":true,"pages":[{"uri":"a","seconds":5,)"
                   R"("when":[[["mon"],"08:00","17:00"]]}]})"},
        RefuseCase{"dates as a list of their values",
                   R"({"enabled":true,"pages":[{"uri":"a","seconds":5,)"
                   R"("dates":["2027-01-01","2027-02-01"]}]})"},
        RefuseCase{"a trailing comma", R"({"enabled":true,"pages":[],})"},
        RefuseCase{"text after the value", R"({"enabled":true,"pages":[]} x)"},
        RefuseCase{"not UTF-8", "{\"enabled\":true,\"pages\":[{\"uri\":\"\xC3\",\"seconds\":5}]}"},
        RefuseCase{"a broken skipped member", R"({"x":tru,"enabled":true,"pages":[]})"},
        RefuseCase{"the configuration file's text", R"({"custom_sources":[],"selected_uri":""})"}),
    testing_support::NameOfCase());

}  // namespace
}  // namespace velune
