#include "config_window/file_chooser.h"

#include <FL/Fl.H>
#include <FL/Fl_Native_File_Chooser.H>
#include <FL/x.H>

#include <iostream>

#include "text/utf8.h"

namespace velune {

namespace {

// FLTK ends the whole program when it cannot open its X display, and the
// page's unsaved changes with it; so the display is opened here and handed
// to FLTK, which keeps it for later dialogs.
bool fltk_display_open() {
  if (fl_display != nullptr) return true;
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return false;
  fl_open_display(display);
  return true;
}

std::string run_fltk_chooser(platform::FileChoice choice) {
  const bool saving = choice == platform::FileChoice::list_to_export;
  Fl_Native_File_Chooser chooser(saving ? Fl_Native_File_Chooser::BROWSE_SAVE_FILE
                                        : Fl_Native_File_Chooser::BROWSE_FILE);
  switch (choice) {
    case platform::FileChoice::html_page:
      chooser.filter("*.{htm,html}");
      break;
    case platform::FileChoice::list_to_import:
      chooser.title("Import List");
      chooser.filter("Lists\t*.{json,txt}\nAll files\t*");
      break;
    case platform::FileChoice::list_to_export:
      chooser.title("Export List");
      chooser.filter("Lists\t*.json");
      chooser.preset_file(platform::kExportedListName);
      chooser.options(Fl_Native_File_Chooser::SAVEAS_CONFIRM);
      break;
  }
  chooser.show();
  if (chooser.count() < 1 || chooser.filename(0) == nullptr) return {};
  return utf8_lossy(chooser.filename(0));
}

std::string choose_with_fltk(platform::FileChoice choice) {
  if (!fltk_display_open()) {
    std::cerr << "velune: no file dialog: no X display to show it on\n";
    return {};
  }
  // FLTK's GTK-backed dialog loads GTK 2, which cannot live in a GTK 3
  // process; its own dialog serves instead.
  Fl::option(Fl::OPTION_FNFC_USES_GTK, false);

  std::string chosen = run_fltk_chooser(choice);
  // FLTK runs no loop of its own after the dialog: without this the requests
  // that take its window off the screen stay in FLTK's buffer, and a dead
  // dialog stays on screen until the next one opens.
  Fl::flush();
  return chosen;
}

}  // namespace

std::string choose_file(platform::NativeWindow over, platform::FileChoice choice) {
  if (auto chosen = platform::choose_file_natively(over, choice)) return utf8_lossy(*chosen);
  return choose_with_fltk(choice);
}

}  // namespace velune
