// What the platform layer remembers about one window, in Win32's model, and
// the rules that turn it into what X11 shows. No GTK or X11 here.
#pragma once

#include <cstdint>

#include "platform/window_services.h"

namespace velune::platform {

// Style bits the rules read, with the values Win32 gives them.
inline constexpr std::uint32_t kStyleBorder = 0x00800000;
inline constexpr std::uint32_t kStyleDialogFrame = 0x00400000;
inline constexpr std::uint32_t kStyleThickFrame = 0x00040000;
inline constexpr std::uint32_t kStyleClipSiblings = 0x04000000;

// A new window has an overlapped window's style: caption, system menu,
// sizing border, minimize and maximize boxes, and clip-siblings.
inline constexpr std::uint64_t kInitialStyle = kStyleOverlappedWindow | kStyleClipSiblings;

struct WindowState {
  std::uint64_t style = kInitialStyle;  // without kStyleVisible: that bit is show_requested
  std::uint64_t ex_style = 0;
  std::uint8_t alpha = 255;
  bool show_requested = false;   // the program asked for the window to be shown
  bool raise_requested = false;  // ... and raised, once it shows
  bool has_area = true;          // the last placement had a positive size
  ForeignWindow parent = 0;      // the foreign window it was embedded into
  bool shaped_empty = false;     // its X window has an empty shape now
  bool black_backdrop = false;   // drawn black where its content has not drawn yet
  bool synced_once = false;      // set up: later changes reach X at once
  bool sync_pending = false;     // X is brought in line with this state soon
  bool destroyed = false;        // the window is gone: nothing more to show
};

// Frame drawn by the window manager: caption or any border.
bool is_decorated(std::uint64_t style);

// A top-level popup: borderless, above the other windows.
bool is_top_level_popup(std::uint64_t style);

// A layered window at alpha 0 cannot be seen at all.
bool is_hidden_by_alpha(const WindowState& state);

// What runs on the screen around the window.
struct Desktop {
  bool embedded = false;        // the window is a child of a foreign window
  bool window_manager = false;  // a window manager runs
  bool compositing = false;     // a compositing manager runs
};

// How the window is on the X server.
enum class Presence {
  unmapped,   // not on screen
  invisible,  // mapped, laid out and rendered, but nothing of it shows
  visible,
};

// A window hidden by alpha stays mapped where that can be made invisible:
// with an empty shape when no window manager would frame it, with opacity 0
// under a compositing manager. The page then has its size and renders, as
// under Win32, and shows at once when the alpha turns non-zero. Only under
// a window manager without a compositor is it kept off the screen.
Presence presence(const WindowState& state, const Desktop& desktop);

// Opacity in 0..1 for a compositing manager.
double opacity(const WindowState& state);

// The style word as the program reads it back.
std::uint64_t reported_style(const WindowState& state);

}  // namespace velune::platform
