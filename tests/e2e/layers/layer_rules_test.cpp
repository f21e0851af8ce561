// The platform layer's display-free rules: how a window's state turns into
// what the X server shows, whether anyone can see it, which monitors the
// desktop has, and how pages are best drawn on a display.
#include <gtest/gtest.h>

#include "platform/display_backend.h"
#include "platform/monitor_choice.h"
#include "platform/rendering_choice.h"
#include "platform/window_state.h"

namespace velune {
namespace {

using platform::Desktop;
using platform::Presence;
using platform::WindowState;

// Builds a window whose showing was requested; fields not set here keep their WindowState
// defaults, and a test that needs another value changes it on the returned copy. The alpha is
// stored even when layered is false, so a test can prove that it is ignored then.
WindowState shown_with_alpha(bool layered, std::uint8_t alpha) {
  WindowState state;
  state.show_requested = true;
  state.layered = layered;
  state.alpha = alpha;
  return state;
}

// Mapping needs a show request and an area. After that only a layered window with alpha 0 is
// special: it stays mapped but invisible, except under a window manager without a compositor,
// where it is unmapped. Alpha 1 already counts as visible.
TEST(WindowPresence, FollowsShowingAreaAlphaAndWhatRunsOnTheScreen) {
  const Desktop bare{};                       // Xvfb, or a screen-saver host
  const Desktop managed{false, true, false};  // a window manager, no compositor
  const Desktop composited{false, true, true};
  // Differs from managed in the first flag alone, so the two alpha 0 rows show that being embedded
  // is enough to keep the window mapped although a window manager runs.
  const Desktop embedded{true, true, false};
  struct Case {
    const char* name;
    WindowState state;
    Desktop desktop;
    Presence expected;
  };
  // Left at its defaults, which must therefore mean that no show was requested.
  WindowState never_shown;
  WindowState no_area = shown_with_alpha(false, 255);
  // Showing is still requested here, so the unmapped result can come only from the missing area.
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
  // EXPECT rather than ASSERT lets the remaining rows run after a failure, and the streamed name
  // tells which row failed.
  for (const Case& item : cases) {
    EXPECT_EQ(platform::presence(item.state, item.desktop), item.expected) << item.name;
  }
}

// Opacity is alpha divided by 255 for a layered window and exactly 1.0 for any other.
TEST(WindowPresence, OpacityIsTheAlphaOfALayeredWindowOnly) {
  EXPECT_EQ(platform::opacity(shown_with_alpha(true, 0)), 0.0);
  EXPECT_EQ(platform::opacity(shown_with_alpha(true, 255)), 1.0);
  // 128 / 255 is about 0.502 and has no exact binary form, so this one is compared within a
  // tolerance while the end points are compared exactly.
  EXPECT_NEAR(platform::opacity(shown_with_alpha(true, 128)), 128.0 / 255.0, 1e-9);
  // An alpha of 0 left on a window that is not layered must not make it transparent.
  EXPECT_EQ(platform::opacity(shown_with_alpha(false, 0)), 1.0);
}

TEST(WindowPlacement, CentringTruncatesTheHalvesTowardZero) {
  const platform::Area screen{0, 0, 1280, 800};
  EXPECT_EQ(platform::centred(screen, 1280, 800), (platform::Area{0, 0, 1280, 800}));
  EXPECT_EQ(platform::centred(screen, 640, 480), (platform::Area{320, 160, 640, 480}));
  // The whole gap is halved, not each size by itself: (1280 - 641) / 2 = 319.5 gives 319, whereas
  // 1280 / 2 - 641 / 2 in integers would give 320. Likewise (800 - 481) / 2 gives 159.
  EXPECT_EQ(platform::centred(screen, 641, 481), (platform::Area{319, 159, 641, 481}));
  // A window one pixel too large has a gap of -1, and half of it truncates to 0. Rounding down
  // would place it at -1, just off the screen's edge.
  EXPECT_EQ(platform::centred(screen, 1281, 801), (platform::Area{0, 0, 1281, 801}));
  // The monitor's own origin is added to the centred offset: 1920 + (1280 - 640) / 2 = 2240, and 0
  // + (1024 - 480) / 2 = 272.
  EXPECT_EQ(platform::centred({1920, 0, 1280, 1024}, 640, 480),
            (platform::Area{2240, 272, 640, 480}));
}

// What GDK reports (RandR) against Xinerama's heads.
TEST(MonitorChoice, TakesTheHeadsOnlyWhenTheyTellMoreMonitorsApart) {
  using platform::Area;
  using platform::Monitor;
  const Area left{0, 0, 1920, 1080};
  const Area right{1920, 0, 1280, 1024};
  // The bounding box of left and right: 1920 + 1280 wide and as tall as the taller of the two.
  const Area both{0, 0, 3200, 1080};
  struct Case {
    const char* name;
    std::vector<Monitor> toolkit;
    std::vector<Area> heads;
    std::vector<Monitor> chosen;
  };
  // Heads are counted after dropping duplicates and empty ones, and replace the toolkit's list
  // only when more remain: two heads beat one spanning monitor, but two clones count as one and do
  // not. The toolkit's primary stays primary when a head has the same area; failing that, the
  // first monitor becomes it. So a list that is not empty ends with exactly one primary.
  const Case cases[] = {
      {"two X screens joined by Xinerama: one toolkit monitor spans both",
       {{both, true}},
       {left, right},
       {{left, true}, {right, false}}},
      {"RandR and Xinerama agree: the toolkit's primary stays",
       {{left, false}, {right, true}},
       {left, right},
       {{left, false}, {right, true}}},
      {"the toolkit's primary is the second head",
       {{right, true}},
       {left, right},
       {{left, false}, {right, true}}},
      {"cloned heads count once", {{left, true}}, {left, left}, {{left, true}}},
      {"heads of no size count for nothing",
       {{left, true}},
       {left, {1920, 0, 0, 0}},
       {{left, true}}},
      {"no Xinerama, no primary: the first",
       {{left, false}, {right, false}},
       {},
       {{left, true}, {right, false}}},
      {"two primaries: the first",
       {{left, true}, {right, true}},
       {},
       {{left, true}, {right, false}}},
      {"nothing from the toolkit", {}, {left, right}, {{left, true}, {right, false}}},
      {"nothing at all", {}, {}, {}},
  };
  // Comparing vectors also checks the order, so the heads must come out in the order they were
  // given.
  for (const Case& item : cases) {
    EXPECT_EQ(platform::choose_monitors(item.toolkit, item.heads), item.chosen) << item.name;
  }
}

// Names are matched by area, not by position. A monitor that no output shows falls back to its
// number among the heads, and without heads it stays unnamed.
TEST(MonitorChoice, MonitorsAreNamedByTheirOutputsOrTheirHeads) {
  using platform::Area;
  const Area left{0, 0, 1920, 1080};
  const Area right{1920, 0, 1280, 1024};
  // Listed in the opposite order to the monitors below, so that pairing them by index would give
  // the wrong names.
  const std::vector<platform::NamedOutput> outputs{{"DP-2", right}, {"HDMI-1", left}};
  // The third monitor starts at y = 1080, where left ends, and so overlaps neither output.
  std::vector<platform::Monitor> monitors{{left, true}, {right, false}, {{0, 1080, 800, 600}}};
  platform::name_monitors(monitors, outputs, {});
  EXPECT_EQ(monitors[0].connector, "HDMI-1");
  EXPECT_EQ(monitors[1].connector, "DP-2");
  EXPECT_EQ(monitors[2].connector, "") << "no output shows it: no name";
  // Xephyr +xinerama: RandR knows the first screen's output only.
  std::vector<platform::Monitor> heads{{{0, 0, 640, 480}, true}, {{640, 0, 640, 480}, false}};
  // The first area is both an output and a head, and the output's name wins. The second is only a
  // head, so it gets its zero-based place in that list, 1.
  platform::name_monitors(heads, {{"default", {0, 0, 640, 480}}},
                          {{0, 0, 640, 480}, {640, 0, 640, 480}});
  EXPECT_EQ(heads[0].connector, "default");
  EXPECT_EQ(heads[1].connector, "XINERAMA-1");
}

// A destroyed window or a dark screen always means unseen. Being covered does too, unless the
// window is layered with alpha exactly 0; at alpha 1 the exception no longer holds. The exception
// concerns covering alone, so a transparent window is still unseen when the screens are off.
TEST(WindowVisibility, CoveredOrDarkWindowsCannotBeSeenUnlessHiddenByTheirOwnAlpha) {
  struct Case {
    const char* name;
    bool layered;
    std::uint8_t alpha;
    bool obscured;
    bool screen_off;
    bool destroyed;
    bool expected;
  };
  const Case cases[] = {
      {"shown, uncovered", false, 255, false, false, false, true},
      {"covered by other windows", false, 255, true, false, false, false},
      {"opaque layered window, covered", true, 255, true, false, false, false},
      {"screens off", false, 255, false, true, false, false},
      {"screens off, transparent", true, 0, false, true, false, false},
      // X may call a window of no shape covered; its page renders on.
      {"transparent, reported covered", true, 0, true, false, false, true},
      {"barely visible, covered", true, 1, true, false, false, false},
      {"gone", false, 255, false, false, true, false},
  };
  for (const Case& item : cases) {
    // Every row starts from a window asked to show, so a false result comes from the flags set
    // below.
    WindowState state = shown_with_alpha(item.layered, item.alpha);
    state.obscured = item.obscured;
    state.screen_off = item.screen_off;
    state.destroyed = item.destroyed;
    EXPECT_EQ(platform::can_be_seen(state), item.expected) << item.name;
  }
}

// The whole text must match, ignoring case. Anything else gives nullopt, meaning that nothing is
// forced.
TEST(Rendering, TheVariableForcesEitherPathInAnyCase) {
  using platform::Rendering;
  EXPECT_EQ(platform::forced_rendering("gpu"), Rendering::gpu);
  EXPECT_EQ(platform::forced_rendering("GPU"), Rendering::gpu);
  EXPECT_EQ(platform::forced_rendering("software"), Rendering::software);
  EXPECT_EQ(platform::forced_rendering("Software"), Rendering::software);
  // The leading space in " gpu" shows that the text is not trimmed.
  for (const char* other : {"", "auto", "sw", " gpu", "1"}) {
    EXPECT_EQ(platform::forced_rendering(other), std::nullopt) << other;
  }
  // std::getenv returns null for a variable that is not set, so null has to be accepted like any
  // unknown text.
  EXPECT_EQ(platform::forced_rendering(nullptr), std::nullopt);
}

// With no flag set the answer is software. The second or the third flag alone is enough for gpu.
TEST(Rendering, OnlyADisplayWithDirectRenderingKeepsTheEnginesCompositing) {
  using platform::DisplayGraphics;
  using platform::Rendering;
  struct Case {
    const char* name;
    DisplayGraphics graphics;
    Rendering expected;
  };
  const Case cases[] = {
      {"Xvfb, Xvnc, no GPU driver", {}, Rendering::software},
      {"Xorg or Xwayland on a GPU", {true, true, false}, Rendering::gpu},
      {"an older driver: DRI2 only", {false, true, false}, Rendering::gpu},
      {"NVIDIA's driver", {false, false, true}, Rendering::gpu},
  };
  for (const Case& item : cases) {
    EXPECT_EQ(platform::rendering_for(item.graphics), item.expected) << item.name;
  }
}

// Covering monitors obeys a forced backend, else takes Wayland if it has layer-shell, else X. A
// window inside a foreign one needs X: forcing Wayland is ignored, and without X there is no
// backend. An ordinary window obeys a forced backend, else prefers X and takes Wayland only when X
// is not offered.
TEST(DisplayBackend, TheSaverTakesWaylandOnlyWithLayerShellAndForeignWindowsNeedX) {
  using platform::DisplayBackend;
  using platform::WindowUse;
  // Members left out of these initializers keep their defaults, and C++ requires the named ones in
  // declaration order.
  const platform::DisplayOffer x_only{.x11 = true};
  const platform::DisplayOffer wayland_alone{.wayland = true, .layer_shell = true};
  const platform::DisplayOffer wayland_with_x{.wayland = true, .layer_shell = true, .x11 = true};
  const platform::DisplayOffer no_layer_shell_with_x{.wayland = true, .x11 = true};  // GNOME
  // Reads as "nothing forced" in the forced column and as "no backend can serve this" in the
  // expected one.
  const std::optional<DisplayBackend> none;
  struct Case {
    const char* name;
    WindowUse use;
    std::optional<DisplayBackend> forced;
    platform::DisplayOffer offer;
    std::optional<DisplayBackend> expected;
  };
  // The last row still yields x11 although nothing is offered, which lets the failure text speak
  // of DISPLAY, as the first row of the next test expects.
  const Case cases[] = {
      {"saver on X", WindowUse::cover_monitors, none, x_only, DisplayBackend::x11},
      {"saver on Wayland", WindowUse::cover_monitors, none, wayland_with_x,
       DisplayBackend::wayland},
      {"saver without layer-shell", WindowUse::cover_monitors, none, no_layer_shell_with_x,
       DisplayBackend::x11},
      {"saver forced to X", WindowUse::cover_monitors, DisplayBackend::x11, wayland_with_x,
       DisplayBackend::x11},
      {"saver forced to Wayland", WindowUse::cover_monitors, DisplayBackend::wayland,
       no_layer_shell_with_x, DisplayBackend::wayland},
      {"preview with X", WindowUse::inside_foreign_window, none, wayland_with_x,
       DisplayBackend::x11},
      {"preview on Wayland alone", WindowUse::inside_foreign_window, none, wayland_alone, none},
      {"preview forced to Wayland", WindowUse::inside_foreign_window, DisplayBackend::wayland,
       wayland_with_x, DisplayBackend::x11},
      {"ordinary window with X", WindowUse::ordinary, none, wayland_with_x, DisplayBackend::x11},
      {"ordinary window on Wayland alone", WindowUse::ordinary, none, wayland_alone,
       DisplayBackend::wayland},
      {"ordinary window forced to Wayland", WindowUse::ordinary, DisplayBackend::wayland,
       wayland_with_x, DisplayBackend::wayland},
      {"nothing at all", WindowUse::cover_monitors, none, {}, DisplayBackend::x11},
  };
  for (const Case& item : cases) {
    EXPECT_EQ(platform::backend_for(item.use, item.forced, item.offer), item.expected) << item.name;
  }
}

// The line names the display system the run took, and the variable that
// names its display.
TEST(DisplayBackend, TheReasonForNoDisplayNamesTheRightDisplaySystem) {
  using platform::DisplayBackend;
  using platform::DisplayOffer;
  const std::optional<DisplayBackend> none;
  struct Case {
    const char* name;
    std::optional<DisplayBackend> chosen;
    std::optional<DisplayBackend> forced;
    // Here x11 says only that DISPLAY is set, not that a server answers. Likewise wayland_name can
    // be set while wayland, a compositor that was reached, is false.
    DisplayOffer offer;
    const char* line;
  };
  // When X was chosen without being forced and DISPLAY is unset, the line also tells why Wayland
  // was passed over: no compositor running, or one without layer-shell. Forcing X drops that
  // clause. A silent compositor leaves no backend chosen and gets its own line, with wayland-0
  // standing in when no name was given.
  const Case cases[] = {
      {"nothing at all",
       DisplayBackend::x11,
       none,
       {},
       "no display to show a window on (DISPLAY is not set)"},
      {"an X display that is not there",
       DisplayBackend::x11,
       none,
       {.x11 = true},
       "no display to show on (DISPLAY names no running X server)"},
      {"Wayland forced, nothing named",
       DisplayBackend::wayland,
       DisplayBackend::wayland,
       {},
       "no Wayland display to show a window on (WAYLAND_DISPLAY is not set)"},
      {"Wayland forced, no compositor",
       DisplayBackend::wayland,
       DisplayBackend::wayland,
       {.x11 = true, .wayland_name = "wayland-1"},
       "no Wayland display to show on (WAYLAND_DISPLAY names no running compositor)"},
      {"the saver, no compositor and no X",
       DisplayBackend::x11,
       none,
       {.wayland_name = "wayland-1"},
       "no display to show a window on (DISPLAY is not set, and WAYLAND_DISPLAY names no "
       "running compositor)"},
      {"the saver, no layer-shell and no X",
       DisplayBackend::x11,
       none,
       {.wayland = true, .wayland_name = "wayland-1"},
       "no display to show a window on (DISPLAY is not set, and the Wayland compositor offers "
       "no layer-shell to cover its outputs)"},
      {"X forced: the compositor was not asked",
       DisplayBackend::x11,
       DisplayBackend::x11,
       {.wayland_name = "wayland-1"},
       "no display to show a window on (DISPLAY is not set)"},
      {"a silent compositor",
       none,
       none,
       {.x11 = true, .wayland_silent = true, .wayland_name = "w"},
       "the Wayland display w took the connection but did not answer within 5 s"},
      {"a silent compositor, not named",
       none,
       DisplayBackend::wayland,
       {.wayland_silent = true},
       "the Wayland display wayland-0 took the connection but did not answer within 5 s"},
  };
  for (const Case& item : cases) {
    EXPECT_EQ(platform::no_display_reason(item.chosen, item.forced, item.offer), item.line)
        << item.name;
  }
}

TEST(DisplayBackend, IsForcedByItsNameInAnyCase) {
  using platform::DisplayBackend;
  EXPECT_EQ(platform::forced_backend("wayland"), DisplayBackend::wayland);
  EXPECT_EQ(platform::forced_backend("X11"), DisplayBackend::x11);
  // Contains a valid name but is not one, so a search for part of the text would wrongly accept
  // it.
  EXPECT_EQ(platform::forced_backend("xwayland"), std::nullopt);
  EXPECT_EQ(platform::forced_backend(""), std::nullopt);
  EXPECT_EQ(platform::forced_backend(nullptr), std::nullopt);
}

// Both flags are needed; either one alone falls back to software.
TEST(RenderingChoice, OnWaylandAGpuDrawsOnlyWithARenderNodeTheCompositorTakesBuffersFrom) {
  using platform::Rendering;
  // The argument's type picks the overload: WaylandGraphics here, DisplayGraphics for an X
  // display.
  EXPECT_EQ(platform::rendering_for(platform::WaylandGraphics{true, true}), Rendering::gpu);
  EXPECT_EQ(platform::rendering_for(platform::WaylandGraphics{true, false}), Rendering::software);
  EXPECT_EQ(platform::rendering_for(platform::WaylandGraphics{false, true}), Rendering::software);
}

}  // namespace
}  // namespace velune
