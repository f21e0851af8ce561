// The screen-saver window's two styles: the borderless full-screen popup of
// the show mode, and the child window of the preview.
#pragma once

#include <cstdint>

#include "platform/window_services.h"

namespace velune {

// The style word with the overlapped-window bits cleared and the popup bit
// set; bits outside those keep their value, the upper 32 bits are zero.
std::uint64_t show_style(std::uint64_t style);

// The style word with the overlapped-window bits cleared and the child and
// visible bits set; the popup bit and the rest keep their value.
std::uint64_t preview_style(std::uint64_t style);

}  // namespace velune
