/*
 * Runs this program as a child, with the unsaved choice written out as text for its standard input
 * and the exit status sent to `ended`.
 */
#include "config_window/full_screen_preview.h"

#include <string>

#include "command_line/command_line.h"

namespace velune {

std::shared_ptr<OwnProgramRun> start_full_screen_preview(const ShowChoice& choice,
                                                         OwnProgramEnded ended) {
  return start_own_program({std::string(kShowUnsavedOption)}, show_choice_text(choice),
                           std::move(ended));
}

}  // namespace velune
