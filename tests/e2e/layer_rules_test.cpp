// The display-free rules of the two layers: how the platform layer turns a
// window's Win32 state into what X11 shows, and how the web-view layer
// writes texts into script.
#include <gtest/gtest.h>

#include "platform/window_state.h"
#include "webview/bridge_script.h"

namespace velune {
namespace {

using platform::Desktop;
using platform::Presence;
using platform::WindowState;

// A window that was asked to show. The alpha is set even without the layered bit, so a case can
// prove that it is then ignored.
WindowState shown_with_alpha(bool layered, std::uint8_t alpha) {
  WindowState state;
  state.show_requested = true;
  state.ex_style = layered ? platform::kExStyleLayered : 0;
  state.alpha = alpha;
  return state;
}

// At alpha 0 a layered window stays mapped but invisible, except under a window manager with
// neither compositor nor embedding, where it is unmapped.
TEST(WindowPresence, FollowsShowingAreaAlphaAndWhatRunsOnTheScreen) {
  // The three flags are, in order: embedded in a host, window manager running, compositor running.
  const Desktop bare{};                       // Xvfb, or a screen-saver host
  const Desktop managed{false, true, false};  // a window manager, no compositor
  const Desktop composited{false, true, true};
  const Desktop embedded{true, true, false};
  struct Case {
    const char* name;
    WindowState state;
    Desktop desktop;
    Presence expected;
  };
  WindowState never_shown;
  // Unlayered at 255 it would be visible, so the missing area alone decides this case.
  WindowState no_area = shown_with_alpha(false, 255);
  no_area.has_area = false;
  const Case cases[] = {
      {"never shown", never_shown, bare, Presence::unmapped},
      {"shown without area", no_area, bare, Presence::unmapped},
      {"shown, not layered", shown_with_alpha(false, 0), managed, Presence::visible},
      {"layered at 255", shown_with_alpha(true, 255), managed, Presence::visible},
      {"layered at 1", shown_with_alpha(true, 1), bare, Presence::visible},
      {"alpha 0, no window manager", shown_with_alpha(true, 0), bare, Presence::invisible},
      {"alpha 0, compositing", shown_with_alpha(true, 0), composited, Presence::invisible},
      {"alpha 0, embedded", shown_with_alpha(true, 0), embedded, Presence::invisible},
      {"alpha 0, window manager only", shown_with_alpha(true, 0), managed, Presence::unmapped},
  };
  for (const Case& item : cases) {
    EXPECT_EQ(platform::presence(item.state, item.desktop), item.expected) << item.name;
  }
}

TEST(WindowPresence, OpacityIsTheAlphaOfALayeredWindowOnly) {
  EXPECT_EQ(platform::opacity(shown_with_alpha(true, 0)), 0.0);
  EXPECT_EQ(platform::opacity(shown_with_alpha(true, 255)), 1.0);
  // 128 / 255 is about 0.502 and has no exact binary form, hence the tolerance; the two ends must
  // be exact.
  EXPECT_NEAR(platform::opacity(shown_with_alpha(true, 128)), 128.0 / 255.0, 1e-9);
  EXPECT_EQ(platform::opacity(shown_with_alpha(false, 0)), 1.0);
}

TEST(WindowStyle, DecorationsFollowTheCaptionAndBorderBits) {
  struct Case {
    std::uint64_t style;
    bool decorated;
    bool top_level_popup;
  };
  // The second and third rows clear the frame bits 0x00CF0000. The second's mask also clears the
  // top bit before the popup bit is set; the third adds 0x50000000, child and visible. In the
  // fourth the child bit outweighs popup, so the window is not top-level.
  const Case cases[] = {
      {platform::kInitialStyle, true, false},
      {(platform::kInitialStyle & 0x7F30FFFF) | platform::kStylePopup, false, true},
      {(platform::kInitialStyle & ~std::uint64_t{0x00CF0000}) | 0x50000000, false, false},
      {platform::kStylePopup | platform::kStyleChild, false, false},
      {platform::kStyleBorder, true, false},
      {platform::kStyleThickFrame, true, false},
  };
  for (const Case& item : cases) {
    EXPECT_EQ(platform::is_decorated(item.style), item.decorated) << std::hex << item.style;
    EXPECT_EQ(platform::is_top_level_popup(item.style), item.top_level_popup)
        << std::hex << item.style;
  }
}

// The visible bit, 0x10000000, is worked out from show_requested, which turns 0x04CF0000 into
// 0x14CF0000.
TEST(WindowStyle, TheVisibleBitReportsWhetherTheWindowWasShown) {
  WindowState state;
  EXPECT_EQ(platform::reported_style(state), 0x04CF0000U);
  state.show_requested = true;
  EXPECT_EQ(platform::reported_style(state), 0x14CF0000U);
}

TEST(ScriptText, AStringLiteralCarriesAnyTextUnchanged) {
  struct Case {
    std::string text;
    std::string literal;
  };
  // Control characters become four-digit escapes, and so do U+2028 and U+2029, which older
  // JavaScript takes for line ends inside a literal. The NUL text gives its length, 5, because a
  // plain C string would stop at the NUL.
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
    EXPECT_EQ(webview::js_string_literal(item.text), item.literal);
  }
}

}  // namespace
}  // namespace velune
