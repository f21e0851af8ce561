// A saver that a host started is not the test's child: it is found through
// its window, inside the host's, and its _NET_WM_PID; its end is seen in the
// process table. What must end with it: the saver and the WebKit processes
// it started.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

#include "harness/harness.h"

namespace velune::e2e {

struct HostedSaver {
  WindowInfo window;  // the saver's own, titled "Velune"
  WindowInfo host;    // the host's window it was drawn into
  pid_t pid = 0;
};

// Waits for the saver's window inside a host's window; nothing when none
// comes, or it names no pid.
std::optional<HostedSaver> wait_for_hosted_saver(const XSession& x);

struct SaverProcesses {
  pid_t saver = 0;
  std::vector<ProcessEntry> webkit;  // its live WebKit descendants
};

// The saver and its WebKit processes as they run now.
SaverProcesses saver_processes(pid_t saver);

// Waits until neither the saver nor any of those WebKit processes runs
// (a zombie counts as ended).
bool wait_until_all_ended(const SaverProcesses& processes, milliseconds timeout = kShortTimeout);

// Those still running, for failure messages.
std::string describe_running(const SaverProcesses& processes);

}  // namespace velune::e2e
