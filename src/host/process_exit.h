// How the program ends: the status of a fatal failure, and a page's "quit".
#pragma once

#include <stdexcept>

namespace velune {

// Exit status of a fatal failure outside the page's handlers.
inline constexpr int kFatalExitStatus = 101;

// Exit status of a run whose display went away (its server ended, a
// logout, a broken connection), at any moment of any mode.
inline constexpr int kDisplayLostExitStatus = 3;

// A run that cannot start, found before any window shows (a window to draw
// into that does not exist, say). main prints "velune: " and the one-line
// reason on the error stream and exits with kFatalExitStatus.
struct StartError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Ends the process at once with status 0 after flushing standard output
// and keeping the run's last sign-ins (see finish_website_data), releasing
// nothing else (a page's "quit", input that ends a screen saver).
[[noreturn]] void quit_process_now();

}  // namespace velune
