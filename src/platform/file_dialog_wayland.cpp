// The file dialogs on Wayland: GTK's native file chooser, GTK's own dialog
// (a Wayland window of this process), or the desktop portal's where GTK
// uses portals (GTK_USE_PORTAL=1, or a sandbox).
#include <gtk/gtk.h>

#include <initializer_list>
#include <memory>

#include "platform/backends.h"
#include "platform/gtk_common.h"

namespace velune::platform::on_wayland {

namespace {

struct ObjectUnref {
  void operator()(gpointer object) const { g_object_unref(object); }
};

struct TextFree {
  void operator()(gchar* text) const { g_free(text); }
};

void add_filter(GtkFileChooser* chooser, const char* name,
                std::initializer_list<const char*> patterns) {
  GtkFileFilter* filter = gtk_file_filter_new();  // floating: the chooser takes it
  gtk_file_filter_set_name(filter, name);
  for (const char* pattern : patterns) gtk_file_filter_add_pattern(filter, pattern);
  gtk_file_chooser_add_filter(chooser, filter);
}

}  // namespace

std::optional<std::string> choose_file_natively(NativeWindow parent, FileChoice choice) {
  const bool saving = choice == FileChoice::list_to_export;
  const std::unique_ptr<GtkFileChooserNative, ObjectUnref> dialog(gtk_file_chooser_native_new(
      saving                                 ? "Export List"
      : choice == FileChoice::list_to_import ? "Import List"
                                             : "Choose File",
      as_window(parent), saving ? GTK_FILE_CHOOSER_ACTION_SAVE : GTK_FILE_CHOOSER_ACTION_OPEN,
      nullptr, nullptr));
  GtkNativeDialog* native = GTK_NATIVE_DIALOG(dialog.get());
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog.get());
  gtk_native_dialog_set_modal(native, TRUE);
  gtk_file_chooser_set_local_only(chooser, TRUE);
  switch (choice) {
    case FileChoice::html_page:
      add_filter(chooser, "HTML files", {"*.html", "*.htm"});
      break;
    case FileChoice::list_to_import:
      add_filter(chooser, "Lists", {"*.json", "*.txt"});
      add_filter(chooser, "All files", {"*"});
      break;
    case FileChoice::list_to_export:
      gtk_file_chooser_set_current_name(chooser, kExportedListName);
      gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
      break;
  }
  // Runs the loop until the dialog closes: the page goes on drawing meanwhile.
  if (gtk_native_dialog_run(native) != GTK_RESPONSE_ACCEPT) return std::string();
  // A file without a local path (a remote place in the sidebar) is no file
  // the program could read or write: taken as nothing chosen.
  const std::unique_ptr<gchar, TextFree> path(gtk_file_chooser_get_filename(chooser));
  return std::string(path != nullptr ? path.get() : "");
}

}  // namespace velune::platform::on_wayland
