#include "screen_saver/nested_display.h"

#include <X11/Xlib.h>
#include <signal.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>

namespace velune::e2e {

namespace {

std::filesystem::path socket_of(int number) {
  return "/tmp/.X11-unix/X" + std::to_string(number);
}

std::filesystem::path lock_of(int number) {
  return "/tmp/.X" + std::to_string(number) + "-lock";
}

// A number is taken while the server its lock file names is alive. A
// server that was killed (by a test, or with a test that was) leaves its
// socket and lock file behind: those are cleared, as X servers clear a
// stale lock themselves, so that leftovers never use up the numbers.
bool taken(int number) {
  std::ifstream lock(lock_of(number));
  pid_t owner = 0;
  if (lock >> owner && owner > 0 && (kill(owner, 0) == 0 || errno == EPERM)) return true;
  if (!lock.is_open() && std::filesystem::exists(socket_of(number))) {
    // A socket without a lock: a server starting this moment, or one that
    // is not ours to judge.
    return true;
  }
  std::error_code ignored;
  std::filesystem::remove(socket_of(number), ignored);
  std::filesystem::remove(lock_of(number), ignored);
  return false;
}

}  // namespace

NestedDisplay::NestedDisplay(const std::vector<Head>& heads)
    : NestedDisplay("/usr/bin/Xephyr", [&heads] {
        std::vector<std::string> arguments{"+xinerama", "-nolisten", "tcp", "-noreset"};
        for (const Head& head : heads) {
          arguments.insert(arguments.end(), {"-screen", std::to_string(head.width) + "x" +
                                                            std::to_string(head.height)});
        }
        return arguments;
      }()) {}

NestedDisplay::NestedDisplay(const std::filesystem::path& server,
                             std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), "");
  // Other tests' servers may take a number first: try the next one then.
  for (int number = 170; number < 230 && !session_; ++number) {
    if (taken(number)) continue;
    arguments[0] = ":" + std::to_string(number);
    server_ = std::make_unique<Process>(ProcessSpec{server, arguments, {}});
    const bool up = wait_until(
        [&] { return std::filesystem::exists(socket_of(number)) || server_->has_exited(); });
    if (up && !server_->has_exited()) {
      name_ = arguments[0];
      session_ = std::make_unique<XSession>(name_);
    }
  }
}

WindowId NestedDisplay::lasting_window(unsigned long background_rgb) const {
  Display* display = XOpenDisplay(name_.c_str());
  if (display == nullptr) return 0;
  const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 320, 240, 0,
                                            0, background_rgb);
  XMapWindow(display, window);
  XSetCloseDownMode(display, RetainPermanent);
  XCloseDisplay(display);
  return window;
}

NestedDisplay::~NestedDisplay() {
  session_.reset();
  if (!server_ || server_->has_exited()) return;
  server_->send_signal(SIGTERM);
  if (!wait_until([&] { return server_->has_exited(); }, std::chrono::milliseconds{3000})) {
    kill_server();
  }
}

void NestedDisplay::kill_server() {
  if (!server_) return;
  // The test's own connection goes first: Xlib would end the test on it.
  session_.reset();
  server_->send_signal(SIGKILL);
  server_->wait_for_exit();
  // A killed server leaves its socket and lock file, which would keep the
  // number from later servers.
  std::error_code ignored;
  std::filesystem::remove(socket_of(std::stoi(name_.substr(1))), ignored);
  std::filesystem::remove(lock_of(std::stoi(name_.substr(1))), ignored);
}

}  // namespace velune::e2e
