// The show and preview modes.
#pragma once

#include <optional>

#include "platform/window_services.h"

namespace velune {

// Without a parent, the show mode (show_mode.h). With one, opens the
// screen-saver window inside the preview window, loads the selected source
// and runs until the window is gone; input does not end it.
void run_screen_saver(std::optional<platform::ForeignWindow> parent);

}  // namespace velune
