#include "config_window/sign_in_runs.h"

#include <algorithm>

#include "command_line/command_line.h"
#include "host/web_view_handle.h"

namespace velune {

namespace {

void forget_ended(SignInRuns& runs) {
  std::erase_if(runs.runs, [](const SignInRun& run) { return !own_program_running(*run.run); });
}

}  // namespace

bool start_sign_in(SignInRuns& runs, std::string_view uri) {
  forget_ended(runs);
  if (std::any_of(runs.runs.begin(), runs.runs.end(),
                  [&](const SignInRun& run) { return run.uri == uri; })) {
    return true;
  }
  auto run = start_own_program({std::string(kOpenOption), std::string(kAddressFromInput)},
                               std::string(uri) + '\n',
                               [&runs, address = std::string(uri)](int /*status*/) {
                                 run_as_handler([&runs, &address] {
                                   // The address is the callback's own: copied before the run goes.
                                   const std::string closed = address;
                                   forget_ended(runs);
                                   if (runs.closed) runs.closed(closed);
                                 });
                               });
  if (!run) return false;
  runs.runs.push_back({std::string(uri), std::move(run)});
  return true;
}

}  // namespace velune
