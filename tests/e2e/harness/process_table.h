// The system's process table, read from /proc: to check that no WebKit
// process is left behind by the program under test.
//
// After the program has died its children belong to the init process, so
// they are found by session (Process::session()) rather than by parent.
// A zombie ("Z", or "X") has ended already: it only waits to be reaped.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace velune::e2e {

struct ProcessEntry {
  pid_t pid = 0;
  pid_t parent = 0;
  pid_t group = 0;
  pid_t session = 0;
  char state = '?';  // as /proc/<pid>/stat gives it: R, S, D, Z, ...
  std::string name;  // the command name, at most 15 characters
  bool is_alive() const { return state != 'Z' && state != 'X'; }
};

std::vector<ProcessEntry> list_processes();

// Live processes of the session, or descending from the ancestor.
std::vector<ProcessEntry> live_processes_in_session(pid_t session);
std::vector<ProcessEntry> live_descendants(pid_t ancestor);

// WebKit's helper processes (WebKitWebProcess, WebKitNetworkProcess, ...).
bool is_webkit_process(const ProcessEntry& entry);
std::vector<ProcessEntry> live_webkit_processes_in_session(pid_t session);

// "pid name state" lines, for failure messages.
std::string describe(const std::vector<ProcessEntry>& entries);

}  // namespace velune::e2e
