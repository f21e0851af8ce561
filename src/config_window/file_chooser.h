// The system's file dialogs: for picking a local HTML page, and for
// importing and exporting the list.
#pragma once

#include <string>

#include "platform/window_services.h"

namespace velune {

// Shows the dialog for the purpose modally over the window: the display
// system's own where it offers one, FLTK's otherwise. The chosen file's
// path as UTF-8, or "" when the user cancelled or no dialog could be shown
// (one line on the error stream says so).
std::string choose_file(platform::NativeWindow over, platform::FileChoice choice);

}  // namespace velune
