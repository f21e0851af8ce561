/*
 * Pins down which texts read_stored_config turns into a StoredConfig and which it refuses. Two
 * tables feed it small JSON texts: one compares the whole resulting value, the other expects an
 * empty optional. The reader is lenient about structure, taking members in any order, list forms
 * and unknown members, but strict about JSON syntax and repeated keys, even inside members it
 * skips. The closing tests cover very deep nesting and reading back what file_text writes.
 */
#include <gtest/gtest.h>

#include "support/case_name.h"

#include "settings/stored_config_json.h"

namespace velune {
namespace {

// The rotation reader's test has a type of the same name with another layout. The unnamed
// namespace keeps the two apart when both are linked into one program.
struct AcceptCase {
  std::string_view name;
  std::string_view text;
  StoredConfig expected;
};

class ReadAccepts : public testing::TestWithParam<AcceptCase> {};

TEST_P(ReadAccepts, GivesTheValue) {
  // An empty optional equals no StoredConfig, so a refusal fails here even where the default value
  // is expected.
  EXPECT_EQ(read_stored_config(GetParam().text), GetParam().expected);
}

// Shared by texts that differ in layout, member order, list form or escaped keys but mean the same
// record.
const StoredConfig kOneSource{{{"u", "n"}}, "s"};

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadAccepts,
    testing::Values(
        AcceptCase{"default", R"({"custom_sources":[],"selected_uri":""})", {}},
        AcceptCase{"pretty",
                   "{\n  \"custom_sources\": [\n    {\n      \"uri\": \"u\",\n      \"name\": "
                   "\"n\"\n    }\n  ],\n  \"selected_uri\": \"s\"\n}",
                   kOneSource},
        AcceptCase{"members in any order",
                   R"({"selected_uri":"s","custom_sources":[{"name":"n","uri":"u"}]})", kOneSource},
        AcceptCase{
            "white space around", " \t\r\n{\"custom_sources\":[],\"selected_uri\":\"\"}\r\n ", {}},
        AcceptCase{"list form of the default", R"([[],""])", {}},
        AcceptCase{"list forms throughout", R"([[["u","n"]],"s"])", kOneSource},
        AcceptCase{"list and object sources mixed",
                   R"({"custom_sources":[["u","n"],{"uri":"u2","name":"n2"}],"selected_uri":""})",
                   {{{"u", "n"}, {"u2", "n2"}}, ""}},
        AcceptCase{"unknown members at every level are skipped",
                   R"({"x":1e999,"custom_sources":[{"uri":"u","extra":{"a":[1,-0.5E+10,true,)"
                   R"(false,null,{"b":"\u00e9"},[],{}]},"name":"n"}],"":[[[]]],)"
                   R"("selected_uri":"s","y":null,"z":-0})",
                   kOneSource},
        AcceptCase{"keys are compared after decoding",
                   R"({"custom_sources":[{"\u0075ri":"u","name":"n"}],"selected\u005furi":"s"})",
                   kOneSource},
        AcceptCase{
            "escapes are decoded",
            R"({"custom_sources":[],"selected_uri":"\"\\\/\b\f\n\r\t\u0041\u00E9\ud83d\ude00"})",
            {{}, "\"\\/\b\f\n\r\tA\xC3\xA9\xF0\x9F\x98\x80"}},
        AcceptCase{"an escaped U+0000 is kept",
                   R"({"custom_sources":[],"selected_uri":"a\u0000b"})",
                   {{}, std::string("a\0b", 3)}},
        AcceptCase{"non-ASCII text stands as it is",
                   "{\"custom_sources\":[{\"uri\":\"/\xE2\x82\xAC\",\"name\":\"\xC3\xA9\x7F\"}],"
                   "\"selected_uri\":\"\"}",
                   {{{"/\xE2\x82\xAC", "\xC3\xA9\x7F"}}, ""}},
        AcceptCase{"equal sources and a selection not in the list",
                   R"({"custom_sources":[["u","n"],["u","n"],["",""]],"selected_uri":"other"})",
                   {{{"u", "n"}, {"u", "n"}, {"", ""}}, "other"}}),
    testing_support::NameOfCase());

// Holds views, so a text containing a zero byte needs a view made with an explicit length, as the
// trailing U+0000 row does.
struct RefuseCase {
  std::string_view name;
  std::string_view text;
};

// The literal has 39 visible characters, the written zero and the terminator added by the
// language, so sizeof is 41. Taking off 1 leaves 40 characters that still end in the written zero.
// A view made from the bare pointer would stop before it and be a valid text.
constexpr char kTrailingNul[] = "{\"custom_sources\":[],\"selected_uri\":\"\"}\0";

class ReadRefuses : public testing::TestWithParam<RefuseCase> {};

TEST_P(ReadRefuses, TheWholeText) {
  // A fault in one source or in a skipped member refuses everything: a valid first source is not
  // kept when the second lacks its name.
  EXPECT_EQ(read_stored_config(GetParam().text), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadRefuses,
    testing::Values(
        RefuseCase{"empty", ""}, RefuseCase{"white space only", " \n\t\r"},
        RefuseCase{"byte-order mark", "\xEF\xBB\xBF{\"custom_sources\":[],\"selected_uri\":\"\"}"},
        RefuseCase{"top-level null", "null"}, RefuseCase{"top-level string", R"("s")"},
        RefuseCase{"empty object", "{}"}, RefuseCase{"empty list", "[]"},
        RefuseCase{"short list", "[[]]"}, RefuseCase{"long list", R"([[],"",""])"},
        RefuseCase{"list with null", "[[],null]"},
        RefuseCase{"no selected_uri", R"({"custom_sources":[]})"},
        RefuseCase{"no custom_sources", R"({"selected_uri":""})"},
        RefuseCase{"selected_uri null", R"({"custom_sources":[],"selected_uri":null})"},
        RefuseCase{"selected_uri number", R"({"custom_sources":[],"selected_uri":1})"},
        RefuseCase{"selected_uri boolean", R"({"custom_sources":[],"selected_uri":true})"},
        RefuseCase{"selected_uri list", R"({"custom_sources":[],"selected_uri":[]})"},
        RefuseCase{"custom_sources null", R"({"custom_sources":null,"selected_uri":""})"},
        RefuseCase{"custom_sources object", R"({"custom_sources":{},"selected_uri":""})"},
        RefuseCase{"custom_sources string", R"({"custom_sources":"","selected_uri":""})"},
        RefuseCase{"source without name",
                   R"({"custom_sources":[{"uri":"a","name":"b"},{"uri":"u"}],"selected_uri":""})"},
        RefuseCase{"source name null",
                   R"({"custom_sources":[{"uri":"u","name":null}],"selected_uri":""})"},
        RefuseCase{"source uri number",
                   R"({"custom_sources":[{"uri":5,"name":"n"}],"selected_uri":""})"},
        RefuseCase{"source as string", R"({"custom_sources":["u"],"selected_uri":""})"},
        RefuseCase{"source list too short", R"({"custom_sources":[["u"]],"selected_uri":""})"},
        RefuseCase{"source list too long",
                   R"({"custom_sources":[["u","n","x"]],"selected_uri":""})"},
        RefuseCase{"source list with object", R"({"custom_sources":[["u",{}]],"selected_uri":""})"},
        RefuseCase{"key twice at the top",
                   R"({"custom_sources":[],"selected_uri":"","selected_uri":""})"},
        RefuseCase{"unknown key twice", R"({"x":1,"custom_sources":[],"selected_uri":"","x":1})"},
        RefuseCase{"key twice in a source",
                   R"({"custom_sources":[{"uri":"u","name":"n","uri":"u"}],"selected_uri":""})"},
        RefuseCase{"key twice deep in a skipped member",
                   R"({"x":[{"a":{"b":1,"\u0062":2}}],"custom_sources":[],"selected_uri":""})"},
        RefuseCase{"text after the value", R"({"custom_sources":[],"selected_uri":""}x)"},
        RefuseCase{"second value", R"({"custom_sources":[],"selected_uri":""}{})"},
        RefuseCase{"trailing comma after the value", R"({"custom_sources":[],"selected_uri":""},)"},
        RefuseCase{"trailing U+0000", std::string_view(kTrailingNul, sizeof kTrailingNul - 1)},
        RefuseCase{"trailing comma in object", R"({"custom_sources":[],"selected_uri":"",})"},
        RefuseCase{"trailing comma in list",
                   R"({"custom_sources":[["u","n"],],"selected_uri":""})"},
        RefuseCase{"unescaped tab", "{\"custom_sources\":[],\"selected_uri\":\"a\tb\"}"},
        RefuseCase{"unescaped line feed in a skipped key",
                   "{\"a\nb\":1,\"custom_sources\":[],\"selected_uri\":\"\"}"},
        RefuseCase{"unknown escape", R"({"custom_sources":[],"selected_uri":"\x41"})"},
        RefuseCase{"short unicode escape", R"({"custom_sources":[],"selected_uri":"\u12"})"},
        RefuseCase{"bad hex digit", R"({"custom_sources":[],"selected_uri":"\u12G4"})"},
        RefuseCase{"lone high surrogate", R"({"custom_sources":[],"selected_uri":"\ud800"})"},
        RefuseCase{"high surrogate then letter",
                   R"({"custom_sources":[],"selected_uri":"\ud800\u0041"})"},
        RefuseCase{"two high surrogates", R"({"custom_sources":[],"selected_uri":"\ud800\ud800"})"},
        RefuseCase{"lone low surrogate", R"({"custom_sources":[],"selected_uri":"\udc00"})"},
        RefuseCase{"lone surrogate in a skipped member",
                   R"({"x":"\udc00","custom_sources":[],"selected_uri":""})"},
        RefuseCase{"not UTF-8", "{\"custom_sources\":[],\"selected_uri\":\"\xC3\"}"},
        RefuseCase{"unterminated string", R"({"custom_sources":[],"selected_uri":"abc)"},
        RefuseCase{"single quotes", R"({'custom_sources':[],'selected_uri':''})"},
        RefuseCase{"comment", R"({"custom_sources":[],/**/"selected_uri":""})"},
        RefuseCase{"broken literal in a skipped member",
                   R"({"x":tru,"custom_sources":[],"selected_uri":""})"},
        RefuseCase{"capitalised literal", R"({"x":True,"custom_sources":[],"selected_uri":""})"},
        RefuseCase{"leading zero", R"({"x":01,"custom_sources":[],"selected_uri":""})"},
        RefuseCase{"bare fraction point", R"({"x":1.,"custom_sources":[],"selected_uri":""})"},
        RefuseCase{"fraction without integer", R"({"x":.5,"custom_sources":[],"selected_uri":""})"},
        RefuseCase{"exponent without digits", R"({"x":1e+,"custom_sources":[],"selected_uri":""})"},
        RefuseCase{"plus sign", R"({"x":+1,"custom_sources":[],"selected_uri":""})"},
        RefuseCase{"lone minus", R"({"x":-,"custom_sources":[],"selected_uri":""})"},
        RefuseCase{"NaN", R"({"x":NaN,"custom_sources":[],"selected_uri":""})"},
        RefuseCase{"number as key", R"({"x":{1:2},"custom_sources":[],"selected_uri":""})"},
        RefuseCase{"missing colon", R"({"x" 1,"custom_sources":[],"selected_uri":""})"},
        RefuseCase{"unclosed skipped list", R"({"x":[1,"custom_sources":[],"selected_uri":""})"},
        RefuseCase{"unclosed object", R"({"custom_sources":[],"selected_uri":"")"},
        RefuseCase{"vertical tab as white space",
                   "{\v\"custom_sources\":[],\"selected_uri\":\"\"}"}),
    testing_support::NameOfCase());

// Guards against a reader that calls itself for each level, which could run out of stack on such a
// text. A change to the skipping code must keep its use of the call stack independent of the
// depth.
TEST(Read, SkipsDeeplyNestedUnknownMembers) {
  const std::size_t depth = 100000;
  // x nests 100000 lists. y puts an object between two runs of that many, so the innermost list is
  // 200001 levels inside y, and the reader must remember which kind of bracket closes next.
  std::string text = "{\"x\":" + std::string(depth, '[') + std::string(depth, ']') +
                     ",\"y\":" + std::string(depth, '[') + "{\"a\":" + std::string(depth, '[');
  // Closes y in the reverse order: the inner lists, the object, then the outer lists.
  text += std::string(depth, ']') + "}" + std::string(depth, ']');
  text += R"(,"custom_sources":[],"selected_uri":"s"})";
  // The real members come last, so they are found only if both skips end at exactly the right
  // place.
  EXPECT_EQ(read_stored_config(text), (StoredConfig{{}, "s"}));

  // The text ends with the lists still open, which must give a refusal rather than a record or a
  // crash.
  std::string unclosed = "{\"x\":" + std::string(depth, '[');
  EXPECT_EQ(read_stored_config(unclosed), std::nullopt);
}

TEST(Read, AcceptsWhatItWrites) {
  // The name starts with a zero byte, so it is built with an explicit length of 2. The rest covers
  // quotes, backslashes, control characters, non-ASCII text and a source with both texts empty.
  const StoredConfig config{{{"a\"b\\c\t\x1B/\xC3\xA9", std::string("\0\x7F", 2)}, {"", ""}},
                            "\r\n\b\f"};
  EXPECT_EQ(read_stored_config(file_text(config)), config);
}

}  // namespace
}  // namespace velune
