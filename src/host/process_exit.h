// How the program ends: the status of a fatal failure, and a page's "quit".
#pragma once

namespace velune {

// Exit status of a fatal failure outside the page's handlers.
inline constexpr int kFatalExitStatus = 101;

// Ends the process at once with status 0 after flushing standard output,
// releasing nothing (a page's "quit").
[[noreturn]] void quit_process_now();

}  // namespace velune
