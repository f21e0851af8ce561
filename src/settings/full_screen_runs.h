// Whether a full-screen run of the screen saver is live: each such run
// holds a mark on one file while it lives (see LiveMark), so that what
// would load pages beside it (the configuration window's pictures) waits.
#pragma once

#include <filesystem>
#include <optional>

#include "settings/file_lock.h"

namespace velune {

// "full-screen-runs.mark" in "velune" of $XDG_RUNTIME_DIR (the session's
// own folder, which ends with it), else of the XDG cache folder; the
// folder made private on the way. Nothing when neither can be had.
std::optional<std::filesystem::path> full_screen_mark_file();

// Marks this process a full-screen run while the mark lives; an empty
// mark when there is no file to mark (the run goes on all the same).
LiveMark mark_full_screen_run();

// Whether any full-screen run is live now.
bool full_screen_run_live();

}  // namespace velune
