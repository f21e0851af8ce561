#include "text/data_address.h"

#include <gtest/gtest.h>

namespace velune {
namespace {

TEST(DataAddress, PrefixesThePercentEncodedPage) {
  EXPECT_EQ(data_address("<p>Hi</p>"), "data:text/html;charset=utf-8,%3Cp%3EHi%3C%2Fp%3E");
  EXPECT_EQ(data_address("plain"), "data:text/html;charset=utf-8,plain");
  EXPECT_EQ(data_address(""), "data:text/html;charset=utf-8,");
}

}  // namespace
}  // namespace velune
