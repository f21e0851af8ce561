// The sign-in mode ("velune --open <address>"): a page in an ordinary
// window, with the screen saver's website data, so that a sign-in done here
// is what the next screen saver shows.
#pragma once

#include <string_view>

namespace velune {

// Opens a decorated, resizable window of about 1280 x 800, titled after its
// page, loads the address (an absolute local path as the screen saver loads
// one) and runs until the window is closed. The page is fully interactive:
// no input guard, no page functions, no transparency.
void run_open_window(std::string_view address);

}  // namespace velune
