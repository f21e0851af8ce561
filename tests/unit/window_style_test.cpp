#include "screen_saver/window_style.h"

#include <gtest/gtest.h>

namespace velune {
namespace {

struct StyleCase {
  std::uint64_t before;
  std::uint64_t show;
  std::uint64_t preview;
};

TEST(WindowStyle, ClearsTheFrameBitsAndKeepsTheRest) {
  const StyleCase cases[] = {
      // An overlapped window with clip-siblings: only the frame bits go.
      {0x04CF0000, 0x84000000, 0x54000000},
      // No bits at all.
      {0x00000000, 0x80000000, 0x50000000},
      // Every bit: the preview keeps the popup bit, the show keeps all but the frame.
      {0xFFFFFFFF, 0xFF30FFFF, 0xFF30FFFF},
      // Upper 32 bits never survive.
      {0xFFFFFFFF00CF0000, 0x80000000, 0x50000000},
      // A popup that was a child keeps the child bit in show mode.
      {0x40000000, 0xC0000000, 0x50000000},
  };
  for (const StyleCase& style : cases) {
    EXPECT_EQ(show_style(style.before), style.show) << std::hex << style.before;
    EXPECT_EQ(preview_style(style.before), style.preview) << std::hex << style.before;
  }
}

}  // namespace
}  // namespace velune
