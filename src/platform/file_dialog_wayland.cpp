// The file-open dialog on Wayland: GTK's native file chooser, GTK's own
// dialog (a Wayland window of this process), or the desktop portal's where
// GTK uses portals (GTK_USE_PORTAL=1, or a sandbox).
#include <gtk/gtk.h>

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

void only_html_files(GtkFileChooser* chooser) {
  GtkFileFilter* filter = gtk_file_filter_new();  // floating: the chooser takes it
  gtk_file_filter_set_name(filter, "HTML files");
  gtk_file_filter_add_pattern(filter, "*.html");
  gtk_file_filter_add_pattern(filter, "*.htm");
  gtk_file_chooser_add_filter(chooser, filter);
}

}  // namespace

std::optional<std::string> choose_html_file_natively(NativeWindow parent) {
  const std::unique_ptr<GtkFileChooserNative, ObjectUnref> dialog(gtk_file_chooser_native_new(
      "Choose File", as_window(parent), GTK_FILE_CHOOSER_ACTION_OPEN, nullptr, nullptr));
  GtkNativeDialog* native = GTK_NATIVE_DIALOG(dialog.get());
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog.get());
  gtk_native_dialog_set_modal(native, TRUE);
  gtk_file_chooser_set_local_only(chooser, TRUE);
  only_html_files(chooser);
  // Runs the loop until the dialog closes: the page goes on drawing meanwhile.
  if (gtk_native_dialog_run(native) != GTK_RESPONSE_ACCEPT) return std::string();
  // A file without a local path (a remote place in the sidebar) is no page
  // the screen saver could open: taken as nothing chosen.
  const std::unique_ptr<gchar, TextFree> path(gtk_file_chooser_get_filename(chooser));
  return std::string(path != nullptr ? path.get() : "");
}

}  // namespace velune::platform::on_wayland
