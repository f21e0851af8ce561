/*
 * Checks that a ShowChoice written as text reads back equal, and that text of any refused shape
 * gives nothing at all rather than a partly filled choice.
 */
#include "settings/show_choice.h"

#include <gtest/gtest.h>

namespace velune {
namespace {

TEST(ShowChoice, ItsTextReadsBackTheSame) {
  ShowChoice choice;
  // Quotes, a backslash, a line break and a non-ASCII character must all survive the escaping.
  choice.selected_uri = "https://example.org/\"quoted\"\\\n页";
  choice.rotation.enabled = true;
  choice.rotation.monitors = RotationMonitors::each;
  choice.rotation.pages = {{"screensavers/default/index.html", 0, 100},
                           {"/home/me/a.html", 60, 150}};
  const std::string text = show_choice_text(choice);
  EXPECT_EQ(read_show_choice(text), choice) << text;
  EXPECT_EQ(read_show_choice(show_choice_text(ShowChoice{})), ShowChoice{});
}

TEST(ShowChoice, AnythingElseIsRefusedWhole) {
  // One bad value spoils the whole text: 99999999 seconds is refused although its JSON is well
  // formed.
  const char* const refused[] = {
      "",
      "[]",
      R"(["a"])",
      R"(["a","{\"enabled\":true,\"pages\":[]}","b"])",
      R"(["a","not json"])",
      R"(["a","{\"enabled\":true,\"pages\":[{\"uri\":\"b\",\"seconds\":99999999}]}"])",
      R"({"selected_uri":"a"})",
      R"([1,"{\"enabled\":true,\"pages\":[]}"])",
  };
  for (const char* text : refused) EXPECT_FALSE(read_show_choice(text)) << text;
}

}  // namespace
}  // namespace velune
