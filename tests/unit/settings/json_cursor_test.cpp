// Reading the arguments of a page's call with the strict JSON reader.
#include "settings/json_cursor.h"

#include <gtest/gtest.h>

namespace velune {
namespace {

using Texts = std::optional<std::vector<std::string>>;

TEST(ReadTextArray, AcceptsOnlyArraysOfTexts) {
  const std::pair<std::string, Texts> cases[] = {
      {"[]", std::vector<std::string>{}},
      {R"(["a","b"])", std::vector<std::string>{"a", "b"}},
      {R"(["\u00e9\n"])", std::vector<std::string>{"\xC3\xA9\n"}},
      {R"([1])", std::nullopt},
      {R"(["a",null])", std::nullopt},
      {R"({"a":"b"})", std::nullopt},
      {R"("a")", std::nullopt},
      {"not json", std::nullopt},
      {"", std::nullopt},
      {" [\"a\"]\n", std::vector<std::string>{"a"}},
      {R"(["a"] x)", std::nullopt},
      {R"(["a",])", std::nullopt},
      {R"(["a")", std::nullopt},
  };
  for (const auto& [request, expected] : cases) {
    EXPECT_EQ(read_text_array(request), expected) << request;
  }
}

}  // namespace
}  // namespace velune
