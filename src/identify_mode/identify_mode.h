// `velune --identify`: every monitor shows its connector name and the host
// name (see identify_page.h) for kIdentifyTime; input ends it sooner. The
// standard output gets a line per monitor: "HDMI-1 1920x1080+0+0 primary".
#pragma once

namespace velune {

void run_identify_mode();

}  // namespace velune
