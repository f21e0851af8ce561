// `velune --identify`: every monitor shows its connector name and the host
// name (see identify_page.h) for kIdentifyTime; input ends it sooner.
#pragma once

namespace velune {

void run_identify_mode();

}  // namespace velune
