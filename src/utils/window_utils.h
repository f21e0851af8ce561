// Window helpers shared by the screen saver and the configuration window.
#pragma once

#include <cstdint>

#include "platform/window_services.h"

namespace velune {

// Places the window of that size centred on the primary monitor and shows
// it; with bring_to_top it is also raised. A null window does nothing.
void center_window(platform::NativeWindow window, int width, int height, bool bring_to_top);

// Makes the window layered with that opacity: 0 invisible, 255 opaque.
// A null window does nothing.
void set_window_alpha(platform::NativeWindow window, std::uint8_t alpha);

}  // namespace velune
