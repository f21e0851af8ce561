#include "config_window/file_chooser.h"

#include <FL/Fl.H>
#include <FL/Fl_Native_File_Chooser.H>

#include "text/utf8.h"

namespace velune {

namespace {

std::string run_chooser() {
  Fl_Native_File_Chooser chooser(Fl_Native_File_Chooser::BROWSE_FILE);
  chooser.filter("*.{htm,html}");
  chooser.show();
  if (chooser.count() < 1 || chooser.filename(0) == nullptr) return {};
  return utf8_lossy(chooser.filename(0));
}

}  // namespace

std::string choose_html_file() {
  // FLTK's GTK-backed dialog loads GTK 2, which cannot live in a GTK 3
  // process; its own dialog serves instead.
  Fl::option(Fl::OPTION_FNFC_USES_GTK, false);

  std::string chosen = run_chooser();
  // FLTK runs no loop of its own after the dialog: without this the requests
  // that take its window off the screen stay in FLTK's buffer, and a dead
  // dialog stays on screen until the next one opens.
  Fl::flush();
  return chosen;
}

}  // namespace velune
