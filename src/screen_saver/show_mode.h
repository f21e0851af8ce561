// The show mode: every monitor covered, input anywhere ends the run.
#pragma once

#include "settings/show_choice.h"

namespace velune {

// Covers every monitor with a window of the selected page (the monitors
// that come, go or change while it runs too) and runs until a stop signal
// or a closed window ends the loop. The user's input ends the process at
// once with status 0, whether the pages see it or not (user_activity.h);
// so does a page's "quit".
void run_show_mode();

// The same for a choice given rather than stored (the configuration
// window's full-screen preview); the stored files are not read.
void run_show_mode(const ShowChoice& choice);

}  // namespace velune
