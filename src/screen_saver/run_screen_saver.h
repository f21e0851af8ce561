// The show and preview modes.
#pragma once

#include <optional>

#include "platform/window_services.h"

namespace velune {

// Opens the screen-saver window over the primary monitor (no parent) or
// inside the preview window (parent), loads the selected source and runs
// until the window is gone. In show mode a page's "quit" ends the process.
void run_screen_saver(std::optional<platform::ForeignWindow> parent);

}  // namespace velune
