/*
 * Checks that a window opens at 1280 by 800, with width and height each cut down on their own to
 * what the monitor holds.
 */
#include "open_window/window_size.h"

#include <gtest/gtest.h>

#include <string>

namespace velune {
namespace {

struct SizeCase {
  int monitor_width;
  int monitor_height;
  WindowSize expected;
};

class OpenWindowSize : public testing::TestWithParam<SizeCase> {};

TEST_P(OpenWindowSize, Is1280By800WhereTheMonitorHoldsIt) {
  EXPECT_EQ(open_window_size(GetParam().monitor_width, GetParam().monitor_height),
            GetParam().expected);
}

// On 1024 by 1200 only the width is short, so the result is 1024 by 800: the proportions are not
// kept.
INSTANTIATE_TEST_SUITE_P(Cases, OpenWindowSize,
                         testing::Values(SizeCase{1920, 1080, {1280, 800}},
                                         SizeCase{1280, 800, {1280, 800}},
                                         SizeCase{1024, 768, {1024, 768}},
                                         SizeCase{1024, 1200, {1024, 800}},
                                         SizeCase{1600, 600, {1280, 600}},
                                         // No monitor known: the size as meant.
                                         SizeCase{0, 0, {1280, 800}}),
                         [](const auto& example) {
                           // Names a case by its monitor, such as 1024x768. Test names must be
                           // unique, so no two cases can share a monitor size.
                           return std::to_string(example.param.monitor_width) + "x" +
                                  std::to_string(example.param.monitor_height);
                         });

}  // namespace
}  // namespace velune
