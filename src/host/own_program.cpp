#include "host/own_program.h"

#include <gio/gio.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <iostream>

namespace velune {

namespace {

// Long enough for a screen saver to end its pages' processes on SIGTERM.
constexpr std::chrono::milliseconds kStopWait{3000};

// In the child, before the program starts: the system sends it SIGTERM when
// this process ends, however it ends. A parent already gone by now would
// send nothing: the child then ends at once.
void stop_with_parent(gpointer parent) {
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  if (getppid() != static_cast<pid_t>(GPOINTER_TO_INT(parent))) _exit(0);
}

}  // namespace

// Shared with the callback that hears the end, which may come after the
// handle has gone (then it is told nothing).
struct OwnProgramRun {
  OwnProgramRun() = default;
  OwnProgramRun(const OwnProgramRun&) = delete;
  OwnProgramRun& operator=(const OwnProgramRun&) = delete;
  ~OwnProgramRun() {
    stop_own_program(*this);
    if (process != nullptr) g_object_unref(process);
    if (cancellable != nullptr) g_object_unref(cancellable);
  }

  GSubprocess* process = nullptr;
  GCancellable* cancellable = nullptr;
  OwnProgramEnded ended;
  bool running = true;
};

namespace {

struct EndWatch {
  std::weak_ptr<OwnProgramRun> run;
};

void on_communicated(GObject* source, GAsyncResult* result, gpointer data) {
  auto* watch = static_cast<EndWatch*>(data);
  g_subprocess_communicate_finish(G_SUBPROCESS(source), result, nullptr, nullptr, nullptr);
  const auto run = watch->run.lock();
  delete watch;
  GSubprocess* process = G_SUBPROCESS(source);
  const bool ended = g_subprocess_get_if_exited(process) || g_subprocess_get_if_signaled(process);
  if (!run || !run->running || !ended) return;
  run->running = false;
  const int status = g_subprocess_get_if_exited(process) ? g_subprocess_get_exit_status(process)
                                                         : 128 + g_subprocess_get_term_sig(process);
  if (run->ended) run->ended(status);
}

}  // namespace

std::shared_ptr<OwnProgramRun> start_own_program(const std::vector<std::string>& arguments,
                                                 std::string_view input, OwnProgramEnded ended) {
  gchar* program = g_file_read_link("/proc/self/exe", nullptr);
  if (program == nullptr) {
    std::cerr << "velune: cannot find this program's own file to run it again\n";
    return nullptr;
  }
  std::vector<const gchar*> argv{program};
  for (const std::string& argument : arguments) argv.push_back(argument.c_str());
  argv.push_back(nullptr);

  GSubprocessLauncher* launcher = g_subprocess_launcher_new(G_SUBPROCESS_FLAGS_STDIN_PIPE);
  g_subprocess_launcher_set_child_setup(launcher, &stop_with_parent,
                                        GINT_TO_POINTER(static_cast<int>(getpid())), nullptr);
  GError* error = nullptr;
  GSubprocess* process = g_subprocess_launcher_spawnv(launcher, argv.data(), &error);
  g_object_unref(launcher);
  g_free(program);
  if (process == nullptr) {
    std::cerr << "velune: cannot run this program again: " << error->message << '\n';
    g_error_free(error);
    return nullptr;
  }
  auto run = std::make_shared<OwnProgramRun>();
  run->process = process;
  run->cancellable = g_cancellable_new();
  run->ended = std::move(ended);
  // The input is written as the run reads it, and the end heard after.
  GBytes* bytes = g_bytes_new(input.data(), input.size());
  g_subprocess_communicate_async(process, bytes, run->cancellable, &on_communicated,
                                 new EndWatch{run});
  g_bytes_unref(bytes);
  return run;
}

void stop_own_program(OwnProgramRun& run) {
  if (!run.running || run.process == nullptr) return;
  run.running = false;
  run.ended = nullptr;
  g_subprocess_send_signal(run.process, SIGTERM);
  // Waited for, so that nothing of it is left when this program ends next.
  // GLib reaps it on a thread of its own, and forgets its identifier then.
  const auto deadline = std::chrono::steady_clock::now() + kStopWait;
  while (g_subprocess_get_identifier(run.process) != nullptr &&
         std::chrono::steady_clock::now() < deadline) {
    g_usleep(10000);
  }
  if (g_subprocess_get_identifier(run.process) != nullptr) g_subprocess_force_exit(run.process);
}

}  // namespace velune
