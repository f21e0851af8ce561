/*
 * Finds a saver through its window, then follows its end by pid. The pid of the found window leads
 * to a snapshot of the saver and its WebKit descendants, and both the wait and the failure text
 * filter a fresh process table by that snapshot's pids.
 */
#include "hosts/hosted_saver.h"

#include <algorithm>

#include "screen_saver/support.h"

namespace velune::e2e {

namespace {

std::vector<ProcessEntry> running(const SaverProcesses& processes) {
  std::vector<pid_t> watched{processes.saver};
  for (const ProcessEntry& entry : processes.webkit) watched.push_back(entry.pid);
  std::vector<ProcessEntry> result;
  for (const ProcessEntry& entry : list_processes()) {
    const bool is_watched = std::find(watched.begin(), watched.end(), entry.pid) != watched.end();
    // A zombie is still listed, so being in the table is not enough.
    if (is_watched && entry.is_alive()) result.push_back(entry);
  }
  return result;
}

}  // namespace

std::optional<HostedSaver> wait_for_hosted_saver(const XSession& x) {
  // The window is made at the top level and then moved into the host's: a
  // look in between would take the root window for the host.
  const WindowMatch saver = titled(kSaverTitle);
  const auto window = x.wait_for_window(
      [&](const WindowInfo& info) { return saver(info) && info.parent != x.root(); });
  if (!window || !window->pid) return std::nullopt;
  const auto host = x.info(window->parent);
  // The host's window can go away between the two lookups; that too gives nothing.
  if (!host) return std::nullopt;
  return HostedSaver{*window, *host, *window->pid};
}

SaverProcesses saver_processes(pid_t saver) {
  // Take this while the saver lives: once it ends, its children get another parent.
  SaverProcesses processes{saver, live_descendants(saver)};
  std::erase_if(processes.webkit,
                [](const ProcessEntry& entry) { return !is_webkit_process(entry); });
  return processes;
}

bool wait_until_all_ended(const SaverProcesses& processes, milliseconds timeout) {
  return wait_until([&] { return running(processes).empty(); }, timeout);
}

std::string describe_running(const SaverProcesses& processes) {
  return describe(running(processes));
}

}  // namespace velune::e2e
