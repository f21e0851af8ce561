// The configuration mode: a window with the configuration page in it.
#pragma once

namespace velune {

// Opens the configuration window and runs it until it is closed. The page's
// "quit" ends the process.
void run_config_window();

}  // namespace velune
