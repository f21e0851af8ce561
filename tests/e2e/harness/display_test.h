// A GoogleTest fixture for tests on the X server: gives an XSession, and
// skips the test (reported as skipped by CTest) when $DISPLAY is not set.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "harness/harness.h"

namespace velune::e2e {

class DisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') {
      GTEST_SKIP() << "no DISPLAY: run the end-to-end tests through test.sh";
    }
    x = std::make_unique<XSession>();
  }

  std::unique_ptr<XSession> x;
};

// Captures the rectangle of the screen until every pixel shows `after`
// (within 2 in each channel); every capture on the way must show only
// `before` or `after`: a window turning visible never flashes another
// colour. Saves the last capture as <name>.png, and a flashing one as
// <name>-flash.png.
void expect_shows_without_flash(const XSession& x, int left, int top, int width, int height,
                                Rgb before, Rgb after, const std::string& name);

}  // namespace velune::e2e
