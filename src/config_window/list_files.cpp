/*
 * Joins the file dialog to the reading and writing of lists, and turns each way it can end into an
 * answer for the page.
 */
#include "config_window/list_files.h"

#include <iostream>

#include "config_window/file_chooser.h"
#include "config_window/list_file_replies.h"

namespace velune {

std::string export_list(platform::NativeWindow over, std::string_view request) {
  // Read before the dialog opens, so a bad request does not ask the user for a file.
  const auto list = requested_export(request);
  if (!list) return std::string(kListFailed);
  const std::string file = choose_file(over, platform::FileChoice::list_to_export);
  // A dialog that could not be shown gives "" too, and so answers as cancelled.
  if (file.empty()) return std::string(kListCancelled);
  if (!save_exported_list(file, list->custom_sources, list->rotation)) {
    return std::string(kListFailed);
  }
  return exported_reply(file);
}

std::string import_list(platform::NativeWindow over) {
  const std::string file = choose_file(over, platform::FileChoice::list_to_import);
  if (file.empty()) return std::string(kListCancelled);
  const ImportRead read = read_imported_file(file);
  if (!read.list) std::cerr << "velune: " << file << " is not imported: " << read.reason << '\n';
  return imported_reply(file, read);
}

}  // namespace velune
