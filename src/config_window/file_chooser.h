// The system's file-open dialog, for picking a local HTML page.
#pragma once

#include <string>

namespace velune {

// Shows the dialog modally; the chosen file's path as UTF-8, or "" when the
// user cancelled.
std::string choose_html_file();

}  // namespace velune
