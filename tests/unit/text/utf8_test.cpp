#include "text/utf8.h"

#include <gtest/gtest.h>

#include "support/case_name.h"

namespace velune {
namespace {

struct Utf8Case {
  std::string_view bytes;
  std::string_view lossy;  // what utf8_lossy makes of it; valid exactly when equal
};

class Utf8 : public testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8, ValidityAndReplacementByMaximalSubparts) {
  const Utf8Case& example = GetParam();
  EXPECT_EQ(utf8_lossy(example.bytes), example.lossy);
  EXPECT_EQ(is_valid_utf8(example.bytes), example.bytes == example.lossy);
}

#define R "\xEF\xBF\xBD"  // U+FFFD

INSTANTIATE_TEST_SUITE_P(
    Cases, Utf8,
    testing::Values(Utf8Case{"", ""}, Utf8Case{"plain", "plain"},
                    Utf8Case{std::string_view("a\0b", 3), std::string_view("a\0b", 3)},
                    // The longest and the edge scalar values of each length.
                    Utf8Case{"\x7F\xC2\x80\xDF\xBF", "\x7F\xC2\x80\xDF\xBF"},
                    Utf8Case{"\xE0\xA0\x80\xED\x9F\xBF\xEE\x80\x80\xEF\xBF\xBF",
                             "\xE0\xA0\x80\xED\x9F\xBF\xEE\x80\x80\xEF\xBF\xBF"},
                    Utf8Case{"\xF0\x90\x80\x80\xF4\x8F\xBF\xBF",
                             "\xF0\x90\x80\x80\xF4\x8F\xBF\xBF"},
                    // Bytes that can never start a sequence.
                    Utf8Case{"\x80", R}, Utf8Case{"\xBF", R}, Utf8Case{"\xC0\xAF", R R},
                    Utf8Case{"\xC1\xBF", R R}, Utf8Case{"\xF5\x80\x80\x80", R R R R},
                    Utf8Case{"\xFF", R},
                    // Overlong forms, surrogates and values past U+10FFFF.
                    Utf8Case{"\xE0\x80\xAF", R R R}, Utf8Case{"\xF0\x80\x80\xAF", R R R R},
                    Utf8Case{"\xED\xA0\x80", R R R}, Utf8Case{"\xED\xBF\xBF", R R R},
                    Utf8Case{"\xF4\x90\x80\x80", R R R R},
                    // A cut-off sequence is one fault, however much of it is there.
                    Utf8Case{"\xE2\x82", R}, Utf8Case{"\xF0\x9F\x98", R}, Utf8Case{"a\xC3", "a" R},
                    Utf8Case{"\xE2\x82z", R "z"}, Utf8Case{"\xF0\x9F\x98\xC3\xA9", R "\xC3\xA9"},
                    // The example of the Unicode standard (Table 3-8).
                    Utf8Case{"\x61\xF1\x80\x80\xE1\x80\xC2\x62\x80\x63\x80\xBF\x64",
                             "a" R R R "b" R "c" R R "d"}),
    [](const auto& example) { return testing_support::spelled(example.param.bytes); });

#undef R

TEST(Utf8, DecodeStepGivesTheCodePoint) {
  const Utf8Step step = decode_utf8_step("\xF0\x9F\x98\x80rest");
  EXPECT_TRUE(step.valid);
  EXPECT_EQ(step.length, 4u);
  EXPECT_EQ(step.code_point, U'\U0001F600');
}

}  // namespace
}  // namespace velune
