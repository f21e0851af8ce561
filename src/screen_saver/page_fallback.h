// What a screen-saver window does when its page fails: the built-in default
// saver takes the page's place, so the screen is covered and shows
// something, and input ends the run as always.
#pragma once

#include <chrono>
#include <string>

namespace velune {

// How long a page may take to report ready. A page that loads at all does
// so in a few seconds, even on a slow link or a busy machine where a web
// view takes one or two seconds to start; one that needs longer than 10 s
// is not coming (a server that never answers, a script that hangs before
// the page is shown), and meanwhile the window is transparent: the screen
// the idle tool wanted dark shows the desktop. A shorter bound would cut
// off slow but working pages on a loaded machine.
inline constexpr std::chrono::seconds kReadyBound{10};

enum class PageTrouble {
  not_ready_in_time,  // no ready within kReadyBound of the page's start
  page_process_gone,  // the engine's process for the page crashed or was killed
  load_failed,        // the page could not be loaded (no file, connection refused)
  memory_exceeded,    // the page's process outgrew the memory ceiling
};

struct TroubleResponse {
  bool load_default = false;  // replace the page with the default saver
  // End the page's process first: a page may be late because its script
  // hangs, and a hung process loads nothing else.
  bool end_process_first = false;
  std::string line;  // for the error stream; empty for none
};

// The default saver replaces a failed page once per window: when it failed
// too, the window stays as it is (input still ends the run), rather than
// loading it again and again. A default saver that is merely slow is left
// to load; one whose process died is started again, once.
TroubleResponse respond_to(PageTrouble trouble, bool showing_default, bool replaced_before);

}  // namespace velune
