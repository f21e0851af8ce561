/*
 * Checks the rules of the preview pane, from the page's calls to what the pane shows. The readers
 * take a JSON array as text and give nullopt when its count, types or bounds are wrong. The rest
 * is plain calculation: the zoom that fits a monitor's layout into the pane, the rotation as the
 * pane plays it, and the word that tells the page why a preview gave way.
 */
#include "config_window/preview_rules.h"

#include <gtest/gtest.h>

namespace velune {
namespace {

TEST(RequestedPaneArea, FourWholeNumbersWithSizesNotNegative) {
  // Positions may be negative but sizes may not, and spaces around the numbers are fine.
  // 9999999999 is beyond a 32-bit int and is refused, not cut down.
  const std::pair<std::string, std::optional<PaneArea>> cases[] = {
      {"[484,72,396,223]", PaneArea{484, 72, 396, 223}},
      {" [ -10 , 0 , 0 , 0 ] ", PaneArea{-10, 0, 0, 0}},
      {"[1,2,-3,4]", std::nullopt},
      {"[1,2,3]", std::nullopt},
      {"[1,2,3,4,5]", std::nullopt},
      {"[1.5,2,3,4]", std::nullopt},
      {R"(["1",2,3,4])", std::nullopt},
      {"[1,2,3,4] x", std::nullopt},
      {"[1,2,9999999999,4]", std::nullopt},
  };
  for (const auto& [request, expected] : cases) {
    EXPECT_EQ(requested_pane_area(request), expected) << request;
  }
  EXPECT_TRUE(PaneArea{}.empty());
  // One size of zero is enough to make an area empty.
  EXPECT_TRUE((PaneArea{5, 5, 10, 0}.empty()));
  EXPECT_FALSE((PaneArea{0, 0, 1, 1}.empty()));
}

TEST(RequestedPanePage, AnAddressAndAZoomWithinTheRotationsBounds) {
  const std::pair<std::string, std::optional<PanePage>> cases[] = {
      {R"(["https://example.org/a b",125])", PanePage{"https://example.org/a b", 125}},
      {R"(["",100])", PanePage{"", 100}},
      {R"(["\u9875",25])", PanePage{"\xE9\xA1\xB5", 25}},
      {R"(["a",24])", std::nullopt},
      {R"(["a",501])", std::nullopt},
      {R"(["a"])", std::nullopt},
      {R"([1,100])", std::nullopt},
      {R"(["a",100,1])", std::nullopt},
  };
  for (const auto& [request, expected] : cases) {
    EXPECT_EQ(requested_pane_page(request), expected) << request;
  }
}

TEST(RequestedRotations, AreReadByTheFilesRules) {
  const auto played = requested_pane_rotation(
      R"(["{\"enabled\":false,\"pages\":[{\"uri\":\"a\",\"seconds\":0,\"zoom\":150}]}"])");
  ASSERT_TRUE(played);
  EXPECT_EQ(played->pages.at(0).zoom, 150);
  EXPECT_FALSE(requested_pane_rotation(R"(["{\"enabled\":false}"])"));  // no pages
  EXPECT_FALSE(requested_pane_rotation(R"(["{\"enabled\":true,\"pages\":[]}","x"])"));

  // The rotation is JSON text inside a JSON string, so it is parsed twice. Its page gives no zoom
  // and is still accepted.
  const auto choice = requested_show_choice(
      R"(["https://example.org/","{\"enabled\":true,\"pages\":[{\"uri\":\"b\",\"seconds\":9}]}"])");
  ASSERT_TRUE(choice);
  EXPECT_EQ(choice->selected_uri, "https://example.org/");
  EXPECT_TRUE(choice->rotation.enabled);
  // A time the file refuses, refused here too.
  EXPECT_FALSE(requested_show_choice(
      R"(["","{\"enabled\":true,\"pages\":[{\"uri\":\"b\",\"seconds\":1}]}"])"));
}

TEST(PaneZoomFactor, LaysThePageOutAtTheMonitorsWidthTimesItsZoom) {
  struct Case {
    int pane_width, monitor_width, zoom;
    double factor;
  };
  // The factor is the pane's width over the width the page is laid out at, which is monitor width
  // * 100 / zoom. At 200 % a 1920 monitor gives 960, so the factor is 396 / 960 = 0.4125. A zero
  // width gives 1.0, which also avoids dividing by zero.
  const Case cases[] = {
      {396, 1920, 100, 396.0 / 1920},  // the page sees 1920 pixels
      {396, 1920, 200, 396.0 / 960},   // at 200 %, as on the monitor: 960
      {400, 1280, 50, 400.0 / 2560},
      {0, 1920, 100, 1.0},  // no pane, no monitor: nothing to scale
      {396, 0, 100, 1.0},
  };
  for (const Case& item : cases) {
    EXPECT_DOUBLE_EQ(pane_zoom_factor(item.pane_width, item.monitor_width, item.zoom), item.factor)
        << item.pane_width << " " << item.monitor_width << " " << item.zoom;
  }
}

TEST(PlayedInPane, IsOnWithEveryTimeCutToThePanesOwnStaysIncluded) {
  Rotation rotation;
  rotation.enabled = false;
  rotation.order = RotationOrder::shuffled;
  // One long, one zero and one short time: all must become kPanePlaySeconds, while order and zoom
  // stay as given.
  rotation.pages = {{"a", 300, 125}, {"b", 0, 100}, {"c", 2, 100}};
  const Rotation played = played_in_pane(rotation);
  EXPECT_TRUE(played.enabled);
  EXPECT_EQ(played.order, RotationOrder::shuffled);
  for (const RotationPage& page : played.pages) EXPECT_EQ(page.seconds, kPanePlaySeconds);
  EXPECT_EQ(played.pages.at(0).zoom, 125);
}

TEST(PaneNotice, NamesWhyThePageGaveWay) {
  EXPECT_EQ(pane_notice(PageTrouble::not_ready_in_time), "not_ready");
  EXPECT_EQ(pane_notice(PageTrouble::load_failed), "load_failed");
  EXPECT_EQ(pane_notice(PageTrouble::page_process_gone), "page_gone");
  // Shares its word with a lost page process, so the page cannot tell the two apart.
  EXPECT_EQ(pane_notice(PageTrouble::memory_exceeded), "page_gone");
}

}  // namespace
}  // namespace velune
