// Starting the program under test and watching it end.
//
// Every process starts in a session of its own (so its WebKit children can
// be found again after it has died, see process_table.h), with standard
// input from /dev/null and standard output and error captured in files.
// Unless the ProcessSpec sets them, it gets private XDG_CONFIG_HOME,
// XDG_CACHE_HOME, XDG_DATA_HOME and XDG_STATE_HOME folders (config, cache,
// data and state in its home()) and an empty XDG_CONFIG_DIRS folder, so no
// test touches a real home or sees the machine's system-wide defaults,
// NO_AT_BRIDGE=1, and DBUS_SESSION_BUS_ADDRESS=disabled: (else GLib, finding
// no session bus, would launch one on the test display, where it and an
// accessibility bus would live as long as the display).
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "harness/wait.h"
#include "support/temp_dir.h"

namespace velune::e2e {

// The tests' one temporary-folder helper, as the harness uses it.
using testing_support::read_text_file;
using testing_support::TempDir;

struct ProcessSpec {
  std::filesystem::path program;
  std::vector<std::string> arguments;
  // Set on top of the test's own environment (after the private folders).
  std::map<std::string, std::string> environment;
};

// How a process ended: exited with a code, or killed by a signal.
struct ExitStatus {
  bool exited = false;
  int code = 0;
  int signal = 0;
  bool operator==(const ExitStatus&) const = default;
};
inline constexpr ExitStatus exited_with(int code) {
  return ExitStatus{true, code, 0};
}
inline constexpr ExitStatus killed_by(int signal) {
  return ExitStatus{false, 0, signal};
}
void PrintTo(const ExitStatus& status, std::ostream* out);  // for GoogleTest messages

// The text's lines (each with its newline) but those left out and empty
// ones: what a program wrote, without what its helpers wrote beside it.
std::string lines_except(std::string_view text, bool (*left_out)(std::string_view line));

class Process {
 public:
  explicit Process(const ProcessSpec& spec);  // starts it; throws when it cannot
  ~Process();  // a process still running is killed with its whole session
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  pid_t pid() const { return pid_; }
  // The session id of the process and of every child that keeps it.
  pid_t session() const { return pid_; }
  // The folder XDG_CONFIG_HOME names for it.
  const std::filesystem::path& config_home() const { return config_home_; }
  // The folder of its private XDG folders (each used unless its ProcessSpec sets
  // its variable): config, cache, data, state.
  std::filesystem::path home() const { return dir_.path() / "home"; }

  // What it wrote so far.
  std::string standard_output() const;
  std::string standard_error() const;
  // Waits until the standard output holds the text.
  bool wait_for_output(std::string_view text, milliseconds timeout = kStartupTimeout) const;

  // Waits for the end; nothing when it still runs after the timeout.
  std::optional<ExitStatus> wait_for_exit(milliseconds timeout = kStartupTimeout);
  bool has_exited();

  void send_signal(int signal_number) const;

 private:
  TempDir dir_;
  std::filesystem::path config_home_;
  pid_t pid_ = -1;
  std::optional<ExitStatus> status_;
};

}  // namespace velune::e2e
