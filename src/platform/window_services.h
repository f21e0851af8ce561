// What the operating system's window services give the program: the primary
// monitor, window placement, window styles, opacity, re-parenting into a
// foreign window, and keyboard focus.
//
// Callers work with Win32's model (style words with the Win32 bit values,
// layered windows with an alpha, a parent given as a number), so the modes
// read the same on every platform; each platform has its own implementation
// of this header. Results are not reported: like the Win32 calls they stand
// for, a call on a window that cannot be changed simply changes nothing.
#pragma once

#include <cstdint>

namespace velune::platform {

// A top-level window as the web-view layer's webview_get_window gives it.
using NativeWindow = void*;

// A foreign window named by number, as the preview switch of the command
// line carries it (a window id on X11, an HWND on Windows).
using ForeignWindow = std::int64_t;

// Style bits, with the values Win32 gives them.
inline constexpr std::uint32_t kStyleOverlappedWindow = 0x00CF0000;  // caption, menu, border, boxes
inline constexpr std::uint32_t kStylePopup = 0x80000000;
inline constexpr std::uint32_t kStyleChild = 0x40000000;
inline constexpr std::uint32_t kStyleVisible = 0x10000000;
inline constexpr std::uint32_t kExStyleLayered = 0x00080000;

// Size of the primary monitor in pixels.
int primary_screen_width();
int primary_screen_height();

// The system's dots per inch: 96 at 100 % scaling.
unsigned system_dpi();

enum class ZOrder { top, unchanged };

// Moves and sizes the window (pixels, relative to its parent or the screen)
// and shows it; with ZOrder::top it is also raised above its siblings.
void place_window(NativeWindow window, int x, int y, int width, int height, ZOrder z_order);

// The window's style word and extended style word. A new style takes effect
// at once: without caption and border bits the window has no decorations,
// a popup covers what it is placed over without the window manager's frame.
// A new window reads as an overlapped window (0x04CF0000), with
// kStyleVisible added once it has been shown.
std::uint64_t window_style(NativeWindow window);
void set_window_style(NativeWindow window, std::uint64_t style);
std::uint64_t window_ex_style(NativeWindow window);
void set_window_ex_style(NativeWindow window, std::uint64_t ex_style);

// Opacity of a layered window: 0 nothing of it can be seen, 255 opaque.
void set_layered_alpha(NativeWindow window, std::uint8_t alpha);

// Shows the window maximised on the monitor it is on.
void show_maximized(NativeWindow window);

// Makes the window a child of the foreign window. Nothing happens when the
// number names no window.
void set_parent(NativeWindow window, ForeignWindow parent);

// The client area of a foreign window; all zeros when it names no window.
struct ClientRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};
ClientRect client_rect(ForeignWindow window);

// Moves the keyboard focus into a web view, given as the web-view layer's
// browser controller handle. A null handle does nothing.
void move_focus_into(void* browser_controller);

}  // namespace velune::platform
