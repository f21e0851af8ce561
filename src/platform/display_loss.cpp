#include "platform/display_loss.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>

namespace velune::platform::display_loss {

namespace {

// What the handlers need, set once before they are installed: a signal
// handler can reach nothing else.
struct LossReport {
  int status = 1;
  int socket = -1;
  char line[160] = {};
  std::size_t length = 0;
};

LossReport& loss_report() {
  static LossReport report;
  return report;
}

// The processes below the program: its web processes, and the children it
// started (a full-screen preview, a taking of pictures) with theirs, whose
// pages may spin in a script and never notice the program gone. Each is
// stopped before its children are read, so none can start another or be
// handed to init unseen, and killed after them. Each thread's children are
// listed in /proc/<pid>/task/<thread>/children; only system calls are used
// here, as a signal handler may call it.
constexpr int kDeepest = 8;

void kill_tree(pid_t process, int depth);

// Calls kill_tree for each number in a children file's text.
void kill_listed(const char* text, ssize_t length, int depth) {
  pid_t child = 0;
  for (ssize_t i = 0; i <= length; ++i) {
    if (i < length && text[i] >= '0' && text[i] <= '9') {
      child = child * 10 + (text[i] - '0');
    } else if (child != 0) {
      kill_tree(child, depth);
      child = 0;
    }
  }
}

// Appends the text to the path, within its size.
std::size_t append(char* path, std::size_t length, std::size_t size, const char* text) {
  for (const char* c = text; *c != '\0' && length + 1 < size; ++c) path[length++] = *c;
  path[length] = '\0';
  return length;
}

// Kills the children of every thread of the process named by its /proc
// folder ("self" or a number).
void kill_children_of(const char* process, int depth) {
  char folder[64] = "/proc/";
  std::size_t folder_length = append(folder, 6, sizeof folder, process);
  folder_length = append(folder, folder_length, sizeof folder, "/task/");
  const int tasks = ::open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (tasks < 0) return;
  alignas(dirent64) char entries[4096];
  long size = 0;
  while ((size = ::syscall(SYS_getdents64, tasks, entries, sizeof entries)) > 0) {
    for (long offset = 0; offset < size;) {
      const auto* entry = reinterpret_cast<const dirent64*>(entries + offset);
      offset += entry->d_reclen;
      if (entry->d_name[0] < '0' || entry->d_name[0] > '9') continue;
      char path[96];
      std::size_t length = append(path, 0, sizeof path, folder);
      length = append(path, length, sizeof path, entry->d_name);
      append(path, length, sizeof path, "/children");
      const int file = ::open(path, O_RDONLY | O_CLOEXEC);
      if (file < 0) continue;
      char text[1024];
      const ssize_t read = ::read(file, text, sizeof text);
      ::close(file);
      if (read > 0) kill_listed(text, read, depth + 1);
    }
  }
  ::close(tasks);
}

void kill_tree(pid_t process, int depth) {
  ::kill(process, SIGSTOP);
  if (depth < kDeepest) {
    char number[16];
    std::size_t length = 0;
    char reversed[16];
    std::size_t digits = 0;
    for (pid_t rest = process; rest > 0 && digits < sizeof reversed; rest /= 10) {
      reversed[digits++] = static_cast<char>('0' + rest % 10);
    }
    while (digits > 0) number[length++] = reversed[--digits];
    number[length] = '\0';
    kill_children_of(number, depth);
  }
  ::kill(process, SIGKILL);
}

void kill_children() {
  kill_children_of("self", 0);
}

// A killed server closes its clients' connections one after the other; on
// a busy machine a driver's thread may crash on its own connection a
// moment before this one closes. A crash with the display there waits
// that long before it goes on.
constexpr int kClosingWaitMs = 500;

void on_crash(int signal_number) {
  if (connection_broken(kClosingWaitMs)) end_now();
  // SA_RESETHAND put the default action back: the crash goes on as one.
  ::raise(signal_number);
}

}  // namespace

void end_processes_below() {
  kill_children();
}

void prepare(int lost_status, const char* display_name) {
  LossReport& report = loss_report();
  report.status = lost_status;
  const int length = std::snprintf(report.line, sizeof report.line,
                                   "velune: the display %s went away; ending\n", display_name);
  report.length =
      length > 0 ? std::min(static_cast<std::size_t>(length), sizeof report.line - 1) : 0;
}

void watch_socket(int socket) {
  loss_report().socket = socket;
}

bool connection_broken(int wait_ms) {
  pollfd socket{loss_report().socket, POLLRDHUP, 0};
  if (socket.fd < 0) return false;
  int ready = 0;
  while ((ready = ::poll(&socket, 1, wait_ms)) < 0 && errno == EINTR) {
  }
  return ready > 0 && (socket.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0;
}

void end_now() {
  const LossReport& report = loss_report();
  // Only async-signal-safe calls from here.
  kill_children();
  ssize_t written = ::write(STDERR_FILENO, report.line, report.length);
  static_cast<void>(written);
  _exit(report.status);
}

void take_crashes_while_broken() {
  struct sigaction crash {};
  crash.sa_handler = &on_crash;
  crash.sa_flags = static_cast<int>(SA_RESETHAND | SA_NODEFER);
  sigemptyset(&crash.sa_mask);
  for (const int signal_number : {SIGSEGV, SIGBUS, SIGABRT}) {
    ::sigaction(signal_number, &crash, nullptr);
  }
}

}  // namespace velune::platform::display_loss
