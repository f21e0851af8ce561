/*
 * Sets the input focus, then waits until the X server has processed it.
 */
#include "sign_in/x11_focus.h"

#include <X11/Xlib.h>

namespace velune::e2e {

void give_focus_to(const XSession& x, WindowId window) {
  XSetInputFocus(x.display(), window, RevertToParent, CurrentTime);
  XSync(x.display(), False);
}

}  // namespace velune::e2e
