/*
 * Runs a program in a forked child and keeps track of its end. The constructor prepares the
 * environment, arguments and file paths before forking, and the child only redirects its streams
 * and executes. Output goes to files in the process's own folder, so it can be read while the
 * program runs and after it ends. The exit status is collected in has_exited, which wait_for_exit
 * polls and the destructor consults.
 */
#include "harness/process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>

extern char** environ;

namespace velune::e2e {

namespace {

constexpr const char* kStdoutFile = "stdout.txt";
constexpr const char* kStderrFile = "stderr.txt";

// Layers the variables in a map, later ones replacing earlier ones: the test's own environment,
// the private folders and fixed settings, then the spec's.
std::vector<std::string> environment_for(const ProcessSpec& spec, const TempDir& dir) {
  std::map<std::string, std::string> variables;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string_view text = *entry;
    // Splits at the first equals sign, so "A=b=c" gives the value "b=c".
    const auto equals = text.find('=');
    if (equals != std::string_view::npos) {
      variables[std::string(text.substr(0, equals))] = std::string(text.substr(equals + 1));
    }
  }
  const std::pair<const char*, const char*> private_folders[] = {
      {"XDG_CONFIG_HOME", "config"},
      {"XDG_CACHE_HOME", "cache"},
      {"XDG_DATA_HOME", "data"},
      {"XDG_STATE_HOME", "state"},
      // An empty folder of system-wide defaults, so that this machine's own
      // /etc/xdg/velune never reaches a test.
      {"XDG_CONFIG_DIRS", "system-config"}};
  for (const auto& [variable, name] : private_folders) {
    const std::filesystem::path folder = dir.path() / "home" / name;
    std::filesystem::create_directories(folder);
    variables[variable] = folder.string();
  }
  // (Assigned through std::string: GCC 12 misreads a short literal here.)
  variables.insert_or_assign("NO_AT_BRIDGE", std::string("1"));
  // Without a session bus GLib would launch one on the shared test display
  // (with an accessibility bus), to live as long as the display does.
  variables.insert_or_assign("DBUS_SESSION_BUS_ADDRESS", std::string("disabled:"));
  for (const auto& [name, value] : spec.environment) variables[name] = value;

  std::vector<std::string> entries;
  for (const auto& [name, value] : variables) entries.push_back(name + "=" + value);
  return entries;
}

// The pointers borrow the strings' storage, so the vector passed in must stay alive and unchanged
// while they are used. The closing null is the end mark execve needs.
std::vector<char*> c_strings(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

ExitStatus decode(int wait_status) {
  if (WIFEXITED(wait_status)) return exited_with(WEXITSTATUS(wait_status));
  return killed_by(WIFSIGNALED(wait_status) ? WTERMSIG(wait_status) : 0);
}

}  // namespace

void PrintTo(const ExitStatus& status, std::ostream* out) {
  if (status.exited) {
    *out << "exited with " << status.code;
  } else {
    *out << "killed by signal " << status.signal << " (" << strsignal(status.signal) << ")";
  }
}

std::string lines_except(std::string_view text, bool (*left_out)(std::string_view line)) {
  std::string kept;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    // Without a last newline the rest is taken as it is: npos + 1 would wrap to 0, giving an empty
    // line and a loop that never ends.
    const std::string_view line = text.substr(0, end == std::string_view::npos ? end : end + 1);
    if (line != "\n" && !left_out(line)) kept += line;
    text.remove_prefix(line.size());
  }
  return kept;
}

Process::Process(const ProcessSpec& spec) : dir_("velune-process") {
  std::vector<std::string> environment = environment_for(spec, dir_);
  for (const std::string& entry : environment) {
    // 16 is the length of "XDG_CONFIG_HOME=". Reading the finished environment picks up a value
    // the spec has set.
    if (entry.starts_with("XDG_CONFIG_HOME=")) config_home_ = entry.substr(16);
  }
  std::vector<std::string> arguments{spec.program.string()};
  arguments.insert(arguments.end(), spec.arguments.begin(), spec.arguments.end());
  // Built before the fork because allocating memory is not async-signal-safe in the child.
  std::vector<char*> argv = c_strings(arguments);
  std::vector<char*> envp = c_strings(environment);
  const std::string out_path = (dir_.path() / kStdoutFile).string();
  const std::string err_path = (dir_.path() / kStderrFile).string();

  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    // Only async-signal-safe calls from here on.
    setsid();
    const int in = open("/dev/null", O_RDONLY);
    const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // A failure in the child cannot throw in the parent; it shows up as exit code 127.
    if (in < 0 || out < 0 || err < 0) _exit(127);
    dup2(in, STDIN_FILENO);
    dup2(out, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    execve(argv[0], argv.data(), envp.data());
    // Reached only when execve fails. _exit skips the exit handlers and stdio buffers copied from
    // the test process.
    _exit(127);
  }
}

Process::~Process() {
  if (!has_exited()) {
    // The child's setsid made its pid the group's id too, and a negative pid addresses that group.
    kill(-pid_, SIGKILL);  // its session's group: the program and its children
    int ignored = 0;
    waitpid(pid_, &ignored, 0);
  }
}

std::string Process::standard_output() const {
  return read_text_file(dir_.path() / kStdoutFile);
}
std::string Process::standard_error() const {
  return read_text_file(dir_.path() / kStderrFile);
}

bool Process::wait_for_output(std::string_view text, milliseconds timeout) const {
  return wait_until([&] { return standard_output().find(text) != std::string::npos; }, timeout);
}

bool Process::has_exited() {
  // A child can be reaped only once, so the stored status answers every later call.
  if (status_) return true;
  int wait_status = 0;
  // With WNOHANG, waitpid gives 0 while the child still runs, which leaves the status empty.
  if (waitpid(pid_, &wait_status, WNOHANG) == pid_) status_ = decode(wait_status);
  return status_.has_value();
}

std::optional<ExitStatus> Process::wait_for_exit(milliseconds timeout) {
  wait_until([this] { return has_exited(); }, timeout, milliseconds{10});
  // Still empty after a timeout, which is how the caller tells the two outcomes apart.
  return status_;
}

void Process::send_signal(int signal_number) const {
  // Once reaped, the pid may belong to another process, so nothing is sent then. Unlike the
  // destructor's kill, this reaches the program alone, not its group.
  if (!status_) kill(pid_, signal_number);
}

}  // namespace velune::e2e
