// The address a shown page is reported by: a built-in page by its catalogue
// address, anything else as loaded.
#include <gtest/gtest.h>

#include "assets/assets.h"
#include "screen_saver/page_source.h"
#include "text/data_address.h"

namespace velune {
namespace {

TEST(PageSource, BuiltInPagesByTheirAddress) {
  const auto page = Assets::get("screensavers/default/index.html");
  ASSERT_TRUE(page.has_value());
  EXPECT_EQ(source_of_address(data_address(page->data)), "screensavers/default/index.html");
  EXPECT_EQ(source_of_address("https://board.example/"), "https://board.example/");
  EXPECT_EQ(source_of_address(data_address("<p>not a built-in page</p>")),
            data_address("<p>not a built-in page</p>"));
}

}  // namespace
}  // namespace velune
