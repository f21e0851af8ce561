// The host check of this session, as the configuration window shows it and
// `velune --saver-host` prints it.
#pragma once

#include "hosts/host_check.h"

namespace velune::hosts {

// The facts of this session (gather_host_facts, MATE's settings, the X
// server's screen-saver time), checked.
HostReport check_this_session();

// `velune --saver-host`: prints the check's lines (host_report_lines) in
// the locale's language; 0 when a host starts Velune, 1 otherwise. Needs
// no display.
int run_saver_host_check();

}  // namespace velune::hosts
