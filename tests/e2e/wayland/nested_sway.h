// A headless sway of the test's own, beside the private one that test.sh
// starts: one the test may end at will, as a crash of the compositor would.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "harness/harness.h"

namespace velune::e2e {

class NestedSway {
 public:
  // One output of 1280 x 800; ready() tells whether it came up.
  NestedSway();

  // Ends the compositor at once (SIGKILL).
  void kill_compositor();

  bool ready() const { return !socket_name_.empty(); }
  // WAYLAND_DISPLAY for its clients, the name of its socket.
  const std::string& name() const { return socket_name_; }
  // The environment of a client of it alone (no X display), swaymsg's
  // included.
  std::map<std::string, std::string> client_environment() const;
  std::string log() const { return compositor_ ? compositor_->standard_error() : "(not started)"; }

 private:
  TempDir runtime_{"velune-nested-sway"};
  std::unique_ptr<Process> compositor_;
  std::string socket_name_;
  std::string ipc_socket_;
};

}  // namespace velune::e2e
