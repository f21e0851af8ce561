// The clipboard, the same on both display systems: GTK's, which serves the
// text to whoever pastes it while this program runs.
#include <gtk/gtk.h>

#include <string>

#include "platform/window_services.h"

namespace velune::platform {

void put_on_clipboard(std::string_view text) {
  const std::string copy(text);
  GtkClipboard* clipboard = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
  gtk_clipboard_set_text(clipboard, copy.c_str(), static_cast<gint>(copy.size()));
  // A clipboard manager, where there is one, keeps it after the program ends.
  gtk_clipboard_store(clipboard);
}

}  // namespace velune::platform
