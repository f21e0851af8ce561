// This program run again in a process of its own (a full-screen preview from
// the configuration window), handed a text on its standard input. It never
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

// Starts this program's own executable with the arguments and writes the
// input to its standard input, then closes it. Nothing when it cannot be
// started (the reason goes to the error stream).
std::shared_ptr<OwnProgramRun> start_own_program(const std::vector<std::string>& arguments,
                                                 std::string_view input, OwnProgramEnded ended);

// Stops the run if it still runs (SIGTERM, as a host stops a saver) and
// waits a moment for it to end, then ends it for good. The handle going
// does the same.
void stop_own_program(OwnProgramRun& run);

}  // namespace velune
