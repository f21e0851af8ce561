// What the X server says about its graphics, for the rendering choice.
#pragma once

#include "platform/rendering_choice.h"

namespace velune::platform::x11 {

// The extensions of GDK's display that give clients direct rendering: a
// few queries on the open connection (under a millisecond); none
// without a display.
DisplayGraphics display_graphics();

}  // namespace velune::platform::x11
