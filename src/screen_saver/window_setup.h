// Setting up the screen-saver window for the show mode or the preview.
#pragma once

#include "platform/window_services.h"

namespace velune {

// Show mode: borderless, shown maximised over the primary monitor.
void apply_show_style(platform::NativeWindow window);

// Preview: a visible child of the parent, filling its client area. Does
// nothing without a window or with parent 0.
void embed_in_preview(platform::NativeWindow window, platform::ForeignWindow parent);

}  // namespace velune
