// "Sign in...": the sign-in window ("velune --open -") on an address of the
// list, as a child of the configuration window, which stays usable. The
// address goes on the child's standard input, where no other user of the
// machine can read it (a command line is readable by all). One window per
// address at a time; the handles going (the configuration window closing)
// stop them, and the system stops them when the window's process ends in
// any other way.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/own_program.h"

namespace velune {

// Hears that the sign-in window on the address has closed.
using SignInClosed = std::function<void(std::string_view uri)>;

struct SignInRun {
  std::string uri;
  std::shared_ptr<OwnProgramRun> run;
};

struct SignInRuns {
  SignInClosed closed;
  std::vector<SignInRun> runs;
};

// Opens the sign-in window on the address, unless one is open on it
// already. False when it could not be started (said on the error stream).
bool start_sign_in(SignInRuns& runs, std::string_view uri);

}  // namespace velune
