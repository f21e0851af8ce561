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

// Shared with the callbacks that hear the run, which may come after the
// handle has gone (then they tell nothing).
struct OwnProgramRun {
  OwnProgramRun() = default;
  OwnProgramRun(const OwnProgramRun&) = delete;
  OwnProgramRun& operator=(const OwnProgramRun&) = delete;
  ~OwnProgramRun() {
    stop_own_program(*this);
    if (cancellable != nullptr) {
      g_cancellable_cancel(cancellable);
      g_object_unref(cancellable);
    }
    if (process != nullptr) g_object_unref(process);
  }

  GSubprocess* process = nullptr;
  GCancellable* cancellable = nullptr;
  OwnProgramEnded ended;
  OwnProgramLine line;
  bool running = true;
};

namespace {

// What hears one run: its lines, and its end, told once the process has
// ended and its output (when it is heard) has been read to its end.
struct RunWatch {
  RunWatch(const std::shared_ptr<OwnProgramRun>& of, bool with_output)
      : run(of),
        process(G_SUBPROCESS(g_object_ref(of->process))),
        cancellable(G_CANCELLABLE(g_object_ref(of->cancellable))),
        waiting(with_output ? 2 : 1) {}
  RunWatch(const RunWatch&) = delete;
  RunWatch& operator=(const RunWatch&) = delete;
  ~RunWatch() {
    if (output != nullptr) g_object_unref(output);
    g_object_unref(cancellable);
    g_object_unref(process);
  }

  std::weak_ptr<OwnProgramRun> run;
  GSubprocess* process;
  GCancellable* cancellable;
  GDataInputStream* output = nullptr;
  int waiting;  // of the process's end and the output's
};

// One of the two has come; the last tells the end and lets the watch go.
void one_done(RunWatch* watch) {
  if (--watch->waiting > 0) return;
  GSubprocess* process = watch->process;
  const auto run = watch->run.lock();
  const bool ended = g_subprocess_get_if_exited(process) || g_subprocess_get_if_signaled(process);
  const int status = g_subprocess_get_if_exited(process) ? g_subprocess_get_exit_status(process)
                                                         : 128 + g_subprocess_get_term_sig(process);
  delete watch;
  if (!run || !run->running || !ended) return;
  run->running = false;
  if (run->ended) run->ended(status);
}

void on_exited(GObject* source, GAsyncResult* result, gpointer data) {
  g_subprocess_wait_finish(G_SUBPROCESS(source), result, nullptr);
  one_done(static_cast<RunWatch*>(data));
}

void on_line(GObject* source, GAsyncResult* result, gpointer data) {
  auto* watch = static_cast<RunWatch*>(data);
  gsize length = 0;
  gchar* line =
      g_data_input_stream_read_line_finish(G_DATA_INPUT_STREAM(source), result, &length, nullptr);
  if (line == nullptr) {  // the end of the output, an error, or the run stopped
    one_done(watch);
    return;
  }
  {
    const auto run = watch->run.lock();
    if (run && run->running && run->line) run->line(std::string_view(line, length));
  }
  g_free(line);
  g_data_input_stream_read_line_async(watch->output, G_PRIORITY_DEFAULT, watch->cancellable,
                                      &on_line, watch);
}

// The input as the run reads it, then the end of its input.
struct InputWrite {
  GSubprocess* process;  // holds the pipe
  GBytes* bytes;
};

void on_written(GObject* source, GAsyncResult* result, gpointer data) {
  auto* write = static_cast<InputWrite*>(data);
  // A run that ended without reading all of it has its reasons.
  g_output_stream_write_all_finish(G_OUTPUT_STREAM(source), result, nullptr, nullptr);
  g_output_stream_close(G_OUTPUT_STREAM(source), nullptr, nullptr);
  g_bytes_unref(write->bytes);
  g_object_unref(write->process);
  delete write;
}

void write_input(const OwnProgramRun& run, std::string_view input) {
  auto* write = new InputWrite{G_SUBPROCESS(g_object_ref(run.process)),
                               g_bytes_new(input.data(), input.size())};
  gsize size = 0;
  const void* bytes = g_bytes_get_data(write->bytes, &size);
  g_output_stream_write_all_async(g_subprocess_get_stdin_pipe(run.process), bytes, size,
                                  G_PRIORITY_DEFAULT, run.cancellable, &on_written, write);
}

}  // namespace

std::shared_ptr<OwnProgramRun> start_own_program(const std::vector<std::string>& arguments,
                                                 std::string_view input, OwnProgramEnded ended,
                                                 OwnProgramLine line) {
  gchar* program = g_file_read_link("/proc/self/exe", nullptr);
  if (program == nullptr) {
    std::cerr << "velune: cannot find this program's own file to run it again\n";
    return nullptr;
  }
  std::vector<const gchar*> argv{program};
  for (const std::string& argument : arguments) argv.push_back(argument.c_str());
  argv.push_back(nullptr);

  const bool with_output = static_cast<bool>(line);
  GSubprocessLauncher* launcher = g_subprocess_launcher_new(static_cast<GSubprocessFlags>(
      G_SUBPROCESS_FLAGS_STDIN_PIPE | (with_output ? G_SUBPROCESS_FLAGS_STDOUT_PIPE : 0)));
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
  run->line = std::move(line);
  write_input(*run, input);
  auto* watch = new RunWatch(run, with_output);
  if (with_output) {
    watch->output = g_data_input_stream_new(g_subprocess_get_stdout_pipe(process));
    g_data_input_stream_read_line_async(watch->output, G_PRIORITY_DEFAULT, run->cancellable,
                                        &on_line, watch);
  }
  // Not cancelled with the run: the watch goes once the process has ended.
  g_subprocess_wait_async(process, nullptr, &on_exited, watch);
  return run;
}

bool own_program_running(const OwnProgramRun& run) {
  return run.running;
}

void stop_own_program(OwnProgramRun& run) {
  if (!run.running || run.process == nullptr) return;
  run.running = false;
  run.ended = nullptr;
  run.line = nullptr;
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
