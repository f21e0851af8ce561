// The names --identify shows go into its page as text only, whatever they
// hold.
#include <gtest/gtest.h>

#include "identify_mode/identify_page.h"

namespace velune {
namespace {

TEST(IdentifyPage, NamesAreTextNeverMarkup) {
  const std::string page = identify_page("wall-7", "HDMI-1", true);
  EXPECT_NE(page.find(R"("HDMI-1")"), std::string::npos);
  EXPECT_NE(page.find(R"("wall-7")"), std::string::npos);
  EXPECT_NE(page.find(R"(textContent="primary")"), std::string::npos);
  EXPECT_NE(identify_page("wall-7", "", false).find("\"(no connector name)\""), std::string::npos);
  EXPECT_EQ(identify_page("wall-7", "DP-1", false).find(R"(textContent="primary")"),
            std::string::npos);
  // A host name that would end the script or open markup stays a string.
  const std::string hostile = identify_page("</script><b>x", "\"';\n", false);
  EXPECT_EQ(hostile.find("</script><b>"), std::string::npos) << hostile;
  EXPECT_NE(hostile.find(R"("\u003C/script>\u003Cb>x")"), std::string::npos) << hostile;
  EXPECT_EQ(hostile.find("\"';\n"), std::string::npos) << hostile;
}

}  // namespace
}  // namespace velune
