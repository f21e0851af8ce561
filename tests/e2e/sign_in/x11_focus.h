// Giving the X keyboard focus to a window, as a window manager does for a
// window the user works in (kept apart: Xlib's macros clash with
// GoogleTest's names).
#pragma once

#include "harness/x11_session.h"

namespace velune::e2e {

void give_focus_to(const XSession& x, WindowId window);

}  // namespace velune::e2e
