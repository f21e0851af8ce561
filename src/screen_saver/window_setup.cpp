/*
 * Reads a native window's current style word, has window_style work out the new one, and writes it
 * back before the window is shown or placed.
 */
#include "screen_saver/window_setup.h"

#include "screen_saver/window_style.h"

namespace velune {

void apply_show_style(platform::NativeWindow window) {
  if (window == nullptr) return;
  platform::set_window_style(window, show_style(platform::window_style(window)));
  platform::show_maximized(window);
}

void embed_in_preview(platform::NativeWindow window, platform::ForeignWindow parent) {
  if (window == nullptr || parent == 0) return;
  platform::set_parent(window, parent);
  platform::set_window_style(window, preview_style(platform::window_style(window)));
  // Only the differences of the edges are used: left 10 and right 810 give a width of 800.
  const platform::ClientRect area = platform::client_rect(parent);
  // Sized once: the preview does not follow later changes of the parent.
  platform::place_window(window, 0, 0, area.right - area.left, area.bottom - area.top,
                         platform::ZOrder::unchanged);
}

}  // namespace velune
