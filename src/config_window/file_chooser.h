// The system's file-open dialog, for picking a local HTML page.
#pragma once

#include <string>

#include "platform/window_services.h"

namespace velune {

// Shows the dialog modally over the window: the display system's own where
// it offers one, FLTK's otherwise. The chosen file's path as UTF-8, or ""
// when the user cancelled or no dialog could be shown (one line on the
// error stream says so).
std::string choose_html_file(platform::NativeWindow over);

}  // namespace velune
