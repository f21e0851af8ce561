#include "screen_saver/nested_display.h"

#include <X11/Xlib.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>

namespace velune::e2e {

namespace {

std::filesystem::path socket_of(int number) {
  return "/tmp/.X11-unix/X" + std::to_string(number);
}

// A server holds the number while its lock names a live process. One that
// was killed (as the tests' servers end) leaves its lock and socket behind:
// the number is free again, as X servers themselves take it.
bool number_taken(int number) {
  const std::string lock = read_text_file("/tmp/.X" + std::to_string(number) + "-lock");
  if (lock.empty()) return std::filesystem::exists(socket_of(number));
  const long pid = std::strtol(lock.c_str(), nullptr, 10);
  return pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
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
    if (number_taken(number)) continue;
    // What a killed server left: gone before this one starts, so that the
    // socket shows only once it listens.
    std::error_code ignored;
    std::filesystem::remove(socket_of(number), ignored);
    std::filesystem::remove("/tmp/.X" + std::to_string(number) + "-lock", ignored);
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
  std::filesystem::remove("/tmp/.X" + name_.substr(1) + "-lock", ignored);
}

}  // namespace velune::e2e
