// This program run again in a process of its own (from the configuration
// window: a full-screen preview, a sign-in window, the taking of pictures),
// handed a text on its standard input, and heard line by line on its
// standard output where the caller wants that. It never
// outlives the run that started it: it is stopped when its handle goes, and
// the system stops it when this process ends in any way (a page's quit, a
// crash, a kill).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace velune {

struct OwnProgramRun;

// Called on the loop once the run has ended, with its exit status (128 and
// the signal's number for one that a signal ended); not after the handle
// has gone.
using OwnProgramEnded = std::function<void(int status)>;

// Called on the loop with each line the run writes on its standard output
// (without its line end), as it comes; all of them before `ended`.
using OwnProgramLine = std::function<void(std::string_view line)>;

// Starts this program's own executable with the arguments and writes the
// input to its standard input, then closes it. Its standard output goes to
// `line` when one is given, else where this program's goes. Nothing when it
// cannot be started (the reason goes to the error stream).
std::shared_ptr<OwnProgramRun> start_own_program(const std::vector<std::string>& arguments,
                                                 std::string_view input, OwnProgramEnded ended,
                                                 OwnProgramLine line = nullptr);

// Whether the run has not ended yet.
bool own_program_running(const OwnProgramRun& run);

// Stops the run if it still runs (SIGTERM, as a host stops a saver) and
// waits a moment for it to end, then ends it for good. The handle going
// does the same.
void stop_own_program(OwnProgramRun& run);

}  // namespace velune
