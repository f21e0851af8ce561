// "Preview": the unsaved choice full screen, shown exactly as "/s" shows the
// stored one, by this program run again with a switch of its own
// ("--show-unsaved") and the choice on its standard input; the stored files
// are neither read nor written for it. Input ends it as it ends "/s".
#pragma once

#include <functional>
#include <memory>

#include "host/own_program.h"
#include "settings/show_choice.h"

namespace velune {

// Starts the run; `ended` hears its exit status once input (or anything
// else) has ended it. Nothing when it could not start.
std::shared_ptr<OwnProgramRun> start_full_screen_preview(const ShowChoice& choice,
                                                         OwnProgramEnded ended);

}  // namespace velune
