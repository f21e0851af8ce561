// The escaping forms of the text module: percent-encoding, JSON strings and
// script string literals.
#include "text/escape.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <string>

namespace velune {
namespace {

TEST(PercentEncode, KeepsOnlyUnreservedBytes) {
  EXPECT_EQ(percent_encode(""), "");
  EXPECT_EQ(percent_encode("AZaz09-._~"), "AZaz09-._~");
  EXPECT_EQ(percent_encode(" </\xC3\xA9"), "%20%3C%2F%C3%A9");
  // The length 5 is needed because the text starts with a NUL; without it the view would be empty.
  EXPECT_EQ(percent_encode(std::string_view("\0\x7F\xFF%+", 5)), "%00%7F%FF%25%2B");
}

TEST(PercentEncode, EncodesEveryOtherByteWithUpperCaseDigits) {
  for (int value = 0; value < 256; ++value) {
    const char byte = static_cast<char>(value);
    const std::string encoded = percent_encode(std::string_view(&byte, 1));
    // isalnum takes the int, 0 to 255, because a char from 0x80 up may be negative, which isalnum
    // does not allow. In the "C" locale, in which a program starts, it accepts ASCII letters and
    // digits only.
    const bool unreserved =
        std::isalnum(value) || byte == '-' || byte == '.' || byte == '_' || byte == '~';
    if (unreserved) {
      EXPECT_EQ(encoded, std::string(1, byte));
    } else {
      // Room for '%', two digits and the ending NUL: 10 gives "%0A".
      char expected[4];
      std::snprintf(expected, sizeof expected, "%%%02X", value);
      EXPECT_EQ(encoded, expected);
    }
  }
}

TEST(JsonString, EscapesByTheTable) {
  EXPECT_EQ(json_string(""), R"("")");
  EXPECT_EQ(json_string("\"\\\b\t\n\f\r"), R"("\"\\\b\t\n\f\r")");
  EXPECT_EQ(json_string(std::string_view("\0\x01\x1B\x1F", 4)), R"("\u0000\u0001\u001b\u001f")");
  EXPECT_EQ(json_string("\x0B"), R"("\u000b")");
  // Left as they are: "/", U+007F, non-ASCII and the space.
  EXPECT_EQ(json_string("a/b \x7F\xC3\xA9\xE2\x80\xA8"), "\"a/b \x7F\xC3\xA9\xE2\x80\xA8\"");
}

TEST(ScriptText, AStringLiteralCarriesAnyTextUnchanged) {
  struct Case {
    std::string text;
    std::string literal;
  };
  const Case cases[] = {
      {"ready", "\"ready\""},
      {"", "\"\""},
      {"a\"b\\c", "\"a\\\"b\\\\c\""},
      {"</script>", "\"</script>\""},
      {"line\nfeed\r\t", "\"line\\u000Afeed\\u000D\\u0009\""},
      {std::string("nul\0x", 5), "\"nul\\u0000x\""},
      {"\xE2\x80\xA8|\xE2\x80\xA9", "\"\\u2028|\\u2029\""},
      {"\xC3\xA9\xE2\x80\xA6", "\"\xC3\xA9\xE2\x80\xA6\""},  // other UTF-8 stays as it is
  };
  for (const Case& item : cases) {
    EXPECT_EQ(js_string_literal(item.text), item.literal);
  }
}

}  // namespace
}  // namespace velune
