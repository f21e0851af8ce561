// Velune: a screen saver whose screens are web pages.
//
//   velune /s          show the screen saver full screen
//   velune /p <id>     draw it inside the window with that id (a preview)
//   velune /c          open the configuration window (also anything else)
//   velune -root       draw into the window named by XSCREENSAVER_WINDOW,
//                      or cover the screen when it is unset (X11 hosts)
//   velune -window-id <id>   draw into that window (xscreensaver's preview)
//   velune --open <address>
//                      the page in an ordinary window, to sign in once to
//                      what the screen saver shows (same website data);
//                      "--open -" reads the address from standard input
//   velune --show-unsaved
//                      as /s, of the choice on standard input (the
//                      configuration window's Preview)
//   velune --check-policy <file>...
//                      checks policy files before they are put in place
//   velune --policy    the settings in effect, each with its source
//   velune --saver-host
//                      which screen-saver host will start it, and when
//   velune --take-pictures [--again]
//                      pictures of the pages whose addresses come on the
//                      standard input, for the configuration window's list
//   velune --identify  every monitor shows its connector name and the host
//                      name for 10 s
//   velune --status    the remote list's state and the live runs, as JSON;
//                      no display needed

#include <sys/prctl.h>

#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "admin_commands/check_policy.h"
#include "admin_commands/policy_report.h"
#include "command_line/command_line.h"
#include "config_window/config_window.h"
#include "forget_mode/forget_mode.h"
#include "host/process_exit.h"
#include "host/web_view_handle.h"
#include "hosts/saver_host_check.h"
#include "identify_mode/identify_mode.h"
#include "open_window/open_window.h"
#include "pictures/take_pictures.h"
#include "platform/display_loss.h"
#include "platform/window_services.h"
#include "screen_saver/run_screen_saver.h"
#include "status_mode/status_report.h"
#include "text/utf8.h"

namespace {

struct HandOver {
  // The window starts programs of its own (pictures, a full-screen
  // preview, sign-in windows), each ending its pages' processes as it ends;
  // one stopped while such a process is still starting leaves it behind,
  // spinning on a page that hangs. As the subreaper of everything below it,
  // the window is handed such leftovers and ends them after its own end.
  void operator()(const velune::ConfigureMode&) const {
    prctl(PR_SET_CHILD_SUBREAPER, 1);
    velune::run_config_window();
    velune::platform::display_loss::end_processes_below();
  }
  void operator()(const velune::ShowMode&) const { velune::run_screen_saver(std::nullopt); }
  void operator()(const velune::PreviewMode& preview) const {
    velune::run_screen_saver(preview.parent);
  }
  void operator()(const velune::OpenMode& open) const { velune::run_open_window(open.address); }
  void operator()(const velune::IdentifyMode&) const { velune::run_identify_mode(); }
  void operator()(const velune::ShowUnsavedMode&) const { velune::run_unsaved_show(); }
  // Answered in main, which ends with their status.
  void operator()(const velune::CheckPolicyMode&) const {}
  void operator()(const velune::PolicyReportMode&) const {}
  void operator()(const velune::SaverHostMode&) const {}
  void operator()(const velune::PicturesMode&) const {}
  void operator()(const velune::StatusMode&) const {}
  void operator()(const velune::ForgetWebsiteDataMode&) const {}
  void operator()(const velune::UsageError&) const {}
};

// What the mode's windows are for, which decides the display system.
struct UseOf {
  velune::platform::WindowUse operator()(const velune::ShowMode&) const {
    return velune::platform::WindowUse::cover_monitors;
  }
  velune::platform::WindowUse operator()(const velune::IdentifyMode&) const {
    return velune::platform::WindowUse::cover_monitors;
  }
  velune::platform::WindowUse operator()(const velune::ShowUnsavedMode&) const {
    return velune::platform::WindowUse::cover_monitors;
  }
  velune::platform::WindowUse operator()(const velune::PreviewMode&) const {
    return velune::platform::WindowUse::inside_foreign_window;
  }
  velune::platform::WindowUse operator()(const auto&) const {
    return velune::platform::WindowUse::ordinary;
  }
};

// "--open -": the address from the standard input, read before any window.
velune::Mode with_address_from_input(velune::Mode mode) {
  auto* open = std::get_if<velune::OpenMode>(&mode);
  if (open == nullptr || open->address != velune::kAddressFromInput) return mode;
  // Far more than any address, and a bound for an input that never ends.
  constexpr std::size_t kMostInput = std::size_t{16} << 20;
  std::string text;
  char chunk[4096];
  while (text.size() <= kMostInput && std::cin.read(chunk, sizeof chunk).gcount() > 0) {
    text.append(chunk, static_cast<std::size_t>(std::cin.gcount()));
  }
  if (text.size() > kMostInput) return velune::UsageError{"the address of --open - is too long"};
  auto address = velune::open_address_from_input(text);
  if (auto* usage = std::get_if<velune::UsageError>(&address)) return std::move(*usage);
  return velune::OpenMode{std::get<std::string>(std::move(address))};
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv, argv + argc);
  // The X11 hosts name the window to draw into here (see choose_mode).
  const char* host_window = std::getenv("XSCREENSAVER_WINDOW");
  const velune::Mode mode = with_address_from_input(velune::choose_mode(
      arguments,
      host_window != nullptr ? std::optional<std::string_view>(host_window) : std::nullopt));
  if (const auto* usage = std::get_if<velune::UsageError>(&mode)) {
    std::cerr << "velune: " << usage->message << '\n';
    return velune::kUsageExitStatus;
  }
  // The admin's commands need no display; file names need not be UTF-8.
  if (const auto* check = std::get_if<velune::CheckPolicyMode>(&mode)) {
    return velune::run_check_policy(check->files, std::cout, std::cerr);
  }
  if (std::holds_alternative<velune::PolicyReportMode>(mode)) {
    return velune::run_policy_report(std::cout);
  }
  if (std::holds_alternative<velune::SaverHostMode>(mode)) {
    return velune::hosts::run_saver_host_check();
  }
  for (const std::string& argument : arguments) {
    if (!velune::is_valid_utf8(argument)) {
      std::cerr << "velune: a command-line argument is not valid UTF-8\n";
      return velune::kFatalExitStatus;
    }
  }

  if (std::holds_alternative<velune::StatusMode>(mode)) return velune::run_status_mode();
  if (const auto* forget = std::get_if<velune::ForgetWebsiteDataMode>(&mode)) {
    // The engine removes data only with a display; without one the
    // cookies (the sign-ins) are forgotten all the same.
    if (velune::platform::choose_display_backend(velune::platform::WindowUse::ordinary) ==
        velune::platform::BackendChoice::chosen) {
      velune::platform::open_display(velune::kDisplayLostExitStatus);
    }
    try {
      return velune::run_forget_mode(forget->site);
    } catch (const velune::WebViewError& error) {
      velune::print_failure(error);
      return velune::kFatalExitStatus;
    }
  }

  switch (velune::platform::choose_display_backend(std::visit(UseOf{}, mode))) {
    case velune::platform::BackendChoice::chosen:
      break;
    case velune::platform::BackendChoice::x11_window_without_x:
      // Only a preview names another program's window, and that is an X
      // window: without an X display it cannot be drawn into.
      std::cerr << "velune: the window to draw into is an X11 window, and this Wayland session"
                   " has no X display (DISPLAY is unset)\n";
      return velune::kUsageExitStatus;
    case velune::platform::BackendChoice::no_display:
      std::cerr << "velune: " << velune::platform::no_display_reason() << '\n';
      return velune::kFatalExitStatus;
  }
  if (!velune::platform::open_display(velune::kDisplayLostExitStatus)) {
    std::cerr << "velune: " << velune::platform::no_display_reason() << '\n';
    return velune::kFatalExitStatus;
  }
  try {
    if (const auto* pictures = std::get_if<velune::PicturesMode>(&mode)) {
      return velune::run_picture_taker(std::cin, pictures->again);
    }
    std::visit(HandOver{}, mode);
  } catch (const velune::WebViewError& error) {
    velune::print_failure(error);
    return velune::kFatalExitStatus;
  } catch (const velune::StartError& error) {
    std::cerr << "velune: " << error.what() << std::endl;
    return velune::kFatalExitStatus;
  }
  return EXIT_SUCCESS;
}
