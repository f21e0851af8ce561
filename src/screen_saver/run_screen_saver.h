// The show and preview modes.
#pragma once

#include <optional>

#include "platform/window_services.h"

namespace velune {

// Without a parent, the show mode (show_mode.h). With one, opens the
// screen-saver window inside the preview window, loads the selected source
// and runs until the window is gone; input does not end it.
void run_screen_saver(std::optional<platform::ForeignWindow> parent);

// The show mode of the choice that the configuration window hands over as
// text (see show_choice.h), read here from the whole standard input.
// Throws StartError when it cannot be read.
void run_unsaved_show();

}  // namespace velune
