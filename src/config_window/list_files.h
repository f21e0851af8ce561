// "Export..." and "Import..." of the configuration window: the list and the
// rotation written to a file the user names, and a list read from a file
// the user picks, both through the system's file dialog.
#pragma once

#include <string>
#include <string_view>

#include "platform/window_services.h"

namespace velune {

// exportList(text): asks where, saves (see save_exported_list), and gives
// the answer for the page (see list_file_replies.h).
std::string export_list(platform::NativeWindow over, std::string_view request);

// importList(): asks which file, reads it (see read_imported_file), and
// gives the answer for the page. Nothing of the list changes here: the
// page merges what it is given.
std::string import_list(platform::NativeWindow over);

}  // namespace velune
