/*
 * Checks percent_encode byte by byte and data_address as a fixed prefix followed by the encoded
 * page.
 */
#include "data_address.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>

namespace velune {
namespace {

TEST(PercentEncode, KeepsOnlyUnreservedBytes) {
  EXPECT_EQ(percent_encode(""), "");
  EXPECT_EQ(percent_encode("AZaz09-._~"), "AZaz09-._~");
  // The last two bytes are one character in UTF-8, yet each is encoded on its own.
  EXPECT_EQ(percent_encode(" </\xC3\xA9"), "%20%3C%2F%C3%A9");
  // The length is given because the text begins with a zero byte, where a plain literal would end.
  EXPECT_EQ(percent_encode(std::string_view("\0\x7F\xFF%+", 5)), "%00%7F%FF%25%2B");
}

TEST(PercentEncode, EncodesEveryOtherByteWithUpperCaseDigits) {
  for (int value = 0; value < 256; ++value) {
    const char byte = static_cast<char>(value);
    const std::string encoded = percent_encode(std::string_view(&byte, 1));
    // Tests the int and not the char, which may be negative for values from 128 on.
    const bool unreserved =
        std::isalnum(value) || byte == '-' || byte == '.' || byte == '_' || byte == '~';
    if (unreserved) {
      EXPECT_EQ(encoded, std::string(1, byte));
    } else {
      // Room for a percent sign, two digits and the closing zero.
      char expected[4];
      std::snprintf(expected, sizeof expected, "%%%02X", value);
      EXPECT_EQ(encoded, expected);
    }
  }
}

TEST(DataAddress, PrefixesThePercentEncodedPage) {
  EXPECT_EQ(data_address("<p>Hi</p>"), "data:text/html;charset=utf-8,%3Cp%3EHi%3C%2Fp%3E");
  EXPECT_EQ(data_address("plain"), "data:text/html;charset=utf-8,plain");
  EXPECT_EQ(data_address(""), "data:text/html;charset=utf-8,");
}

}  // namespace
}  // namespace velune
