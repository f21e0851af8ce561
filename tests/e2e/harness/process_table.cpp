/*
 * Reads the process table from /proc and filters it by session, ancestry or name. The searches
 * start from a fresh list_processes(), so two calls in a row may see different processes. The full
 * list keeps zombies; the live searches drop them.
 */
#include "harness/process_table.h"

#include <filesystem>
#include <map>
#include <sstream>

#include "support/temp_dir.h"

namespace velune::e2e {

namespace {

// /proc/<pid>/stat: "pid (name) state ppid pgrp session ..."; the name may
// hold spaces and parentheses, so it ends at the last ')'.
bool parse_stat(const std::string& text, ProcessEntry& entry) {
  // For "12 (a (b) c) S 1 12 12" the name is "a (b) c", and the stream after the last ')' gives
  // state S, parent 1, group 12 and session 12.
  const auto open = text.find('(');
  const auto close = text.rfind(')');
  if (open == std::string::npos || close == std::string::npos || close < open) return false;
  entry.name = text.substr(open + 1, close - open - 1);
  std::istringstream rest(text.substr(close + 1));
  long parent = 0;
  long group = 0;
  long session = 0;
  rest >> entry.state >> parent >> group >> session;
  entry.parent = static_cast<pid_t>(parent);
  entry.group = static_cast<pid_t>(group);
  entry.session = static_cast<pid_t>(session);
  return static_cast<bool>(rest);
}

}  // namespace

std::vector<ProcessEntry> list_processes() {
  std::vector<ProcessEntry> entries;
  std::error_code error;
  // With the error code given, a /proc that cannot be opened yields an empty list instead of an
  // exception.
  for (const auto& item : std::filesystem::directory_iterator("/proc", error)) {
    const std::string name = item.path().filename().string();
    // /proc also holds entries such as "self" and "meminfo". Only names made of digits are
    // processes, and std::stol would throw on the others.
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
    ProcessEntry entry;
    entry.pid = static_cast<pid_t>(std::stol(name));
    // A process may end between listing and reading: then it is skipped.
    if (parse_stat(testing_support::read_text_file(item.path() / "stat"), entry))
      entries.push_back(entry);
  }
  return entries;
}

std::vector<ProcessEntry> live_processes_in_session(pid_t session) {
  std::vector<ProcessEntry> found;
  for (const ProcessEntry& entry : list_processes()) {
    if (entry.session == session && entry.is_alive()) found.push_back(entry);
  }
  return found;
}

std::vector<ProcessEntry> live_descendants(pid_t ancestor) {
  const std::vector<ProcessEntry> all = list_processes();
  std::map<pid_t, pid_t> parent_of;
  // Zombies go into the map too, so that a chain of parents running through one is not cut.
  for (const ProcessEntry& entry : all) parent_of[entry.pid] = entry.parent;
  std::vector<ProcessEntry> found;
  for (const ProcessEntry& entry : all) {
    if (!entry.is_alive()) continue;
    // Climbs from parent to parent until the ancestor, pid 1 or a gap in the list. With ancestor
    // 50, a process whose parent is 60, itself a child of 50, is found on the second step. The
    // ancestor itself is not in the result.
    for (pid_t up = entry.parent; up > 1; up = parent_of.contains(up) ? parent_of[up] : 0) {
      if (up == ancestor) {
        found.push_back(entry);
        break;
      }
    }
  }
  return found;
}

bool is_webkit_process(const ProcessEntry& entry) {
  // Compares the start only, because the kernel cuts names to 15 characters: WebKitNetworkProcess
  // appears as "WebKitNetworkPr".
  return entry.name.starts_with("WebKit");
}

std::vector<ProcessEntry> live_webkit_processes_in_session(pid_t session) {
  std::vector<ProcessEntry> found;
  for (const ProcessEntry& entry : live_processes_in_session(session)) {
    if (is_webkit_process(entry)) found.push_back(entry);
  }
  return found;
}

std::string describe(const std::vector<ProcessEntry>& entries) {
  std::ostringstream text;
  for (const ProcessEntry& entry : entries) {
    text << entry.pid << ' ' << entry.name << ' ' << entry.state << '\n';
  }
  return text.str();
}

}  // namespace velune::e2e
