/*
 * Fixes the three texts made from the configuration: the indented file form, the compact page form
 * and the one-line log form. file_text and log_text take a StoredConfig, while page_text takes a
 * ConfigView, which also carries the built-in sources. Expected results are mostly compared as
 * whole strings, so a changed space or member order fails. The file form must also read back
 * through read_stored_config; the log form is not JSON and is checked just for how it looks.
 */
#include <gtest/gtest.h>

#include "settings/log_text.h"
#include "settings/stored_config_json.h"
#include "support/case_name.h"

namespace velune {
namespace {

TEST(FileText, DefaultKeepsTheEmptyListOnItsLine) {
  EXPECT_EQ(file_text({}),
            "{\n"
            "  \"custom_sources\": [],\n"
            "  \"selected_uri\": \"\"\n"
            "}");
}

TEST(FileText, SourcesAreIndentedTwoSpacesALevel) {
  // The path holds one backslash. JSON doubles it, and the C++ literal below doubles each again,
  // hence four there.
  const StoredConfig config{{{"https://example.com/", "Example"}, {"C:\\page.html", "Page"}},
                            "https://example.com/"};
  EXPECT_EQ(file_text(config),
            "{\n"
            "  \"custom_sources\": [\n"
            "    {\n"
            "      \"uri\": \"https://example.com/\",\n"
            "      \"name\": \"Example\"\n"
            "    },\n"
            "    {\n"
            "      \"uri\": \"C:\\\\page.html\",\n"
            "      \"name\": \"Page\"\n"
            "    }\n"
            "  ],\n"
            "  \"selected_uri\": \"https://example.com/\"\n"
            "}");
}

TEST(PageText, IsCompact) {
  const std::string empty = page_text({});
  EXPECT_EQ(empty, R"({"builtin_sources":[],"custom_sources":[],"selected_uri":""})");
  // The 60 characters are the 39 of the compact stored default plus 21 for "builtin_sources":[]
  // and its comma.
  EXPECT_EQ(empty.size(), 60u);

  const ConfigView view{
      {{"screensavers/default/index.html", "default"}}, {{"a", "b"}, {"c", "d"}}, "a"};
  EXPECT_EQ(
      page_text(view),
      R"({"builtin_sources":[{"uri":"screensavers/default/index.html","name":"default"}],)"
      R"("custom_sources":[{"uri":"a","name":"b"},{"uri":"c","name":"d"}],"selected_uri":"a"})");
}

TEST(FileText, EscapesTextsAndReadsThemBack) {
  const StoredConfig config{{{"C:\\a \"b\"\t\x1B/\xC3\xA9", "n"}}, "s"};
  const std::string text = file_text(config);
  EXPECT_NE(text.find(R"("uri": "C:\\a \"b\"\t\u001b/)"
                      "\xC3\xA9\""),
            std::string::npos);
  EXPECT_EQ(read_stored_config(text), config);
}

TEST(LogText, ListsTheRecordOnOneLine) {
  EXPECT_EQ(log_text({}), R"(StoredConfig { custom_sources: [], selected_uri: "" })");
  const StoredConfig config{{{"u1", "n1"}, {"u2", "n2"}}, "u1"};
  EXPECT_EQ(log_text(config),
            R"(StoredConfig { custom_sources: [Source { uri: "u1", name: "n1" }, )"
            R"(Source { uri: "u2", name: "n2" }], selected_uri: "u1" })");
}

// quoted includes the surrounding quotation marks, as the log shows them.
struct LogEscapeCase {
  std::string_view text;
  std::string_view quoted;
};

class LogTextEscapes : public testing::TestWithParam<LogEscapeCase> {};

TEST_P(LogTextEscapes, WhatWouldNotShowAsItself) {
  const std::string expected =
      "StoredConfig { custom_sources: [], selected_uri: " + std::string(GetParam().quoted) + " }";
  // The text goes in as selected_uri with no sources, so the rest of the line stays constant.
  // Copying from the view keeps a zero byte inside it.
  EXPECT_EQ(log_text({{}, std::string(GetParam().text)}), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LogTextEscapes,
    testing::Values(LogEscapeCase{"\"\\", R"("\"\\")"}, LogEscapeCase{"\n\r\t", R"("\n\r\t")"},
                    LogEscapeCase{std::string_view("\0", 1), R"("\0")"},
                    LogEscapeCase{"\x1B\x7F", R"("\u{1b}\u{7f}")"},                       // Cc
                    LogEscapeCase{"\xC2\xA0\xE3\x80\x80", R"("\u{a0}\u{3000}")"},         // Zs
                    LogEscapeCase{"\xC2\xAD\xE2\x80\x8B", R"("\u{ad}\u{200b}")"},         // Cf
                    LogEscapeCase{"\xE2\x80\xA8\xE2\x80\xA9", R"("\u{2028}\u{2029}")"},   // Zl Zp
                    LogEscapeCase{"\xEE\x80\x80", R"("\u{e000}")"},                       // Co
                    LogEscapeCase{"\xCD\xB8\xF4\x8F\xBF\xBF", R"("\u{378}\u{10ffff}")"},  // Cn
                    // Printable: the space, quotes, "/", letters of any script, emoji.
                    LogEscapeCase{"a b'/\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80",
                                  "\"a b'/\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80\""},
                    // Bytes that are not UTF-8 show as U+FFFD.
                    LogEscapeCase{"a\xFF", "\"a\xEF\xBF\xBD\""}),
    [](const auto& example) { return testing_support::spelled(example.param.text); });

}  // namespace
}  // namespace velune
