#include "screen_saver/nested_display.h"

#include <filesystem>

namespace velune::e2e {

namespace {

std::filesystem::path socket_of(int number) {
  return "/tmp/.X11-unix/X" + std::to_string(number);
}

}  // namespace

NestedDisplay::NestedDisplay(const std::vector<Head>& heads) {
  std::vector<std::string> arguments{"", "+xinerama", "-nolisten", "tcp", "-noreset"};
  for (const Head& head : heads) {
    arguments.insert(arguments.end(),
                     {"-screen", std::to_string(head.width) + "x" + std::to_string(head.height)});
  }
  // Other tests' servers may take a number first: try the next one then.
  for (int number = 170; number < 230 && !session_; ++number) {
    if (std::filesystem::exists(socket_of(number)) ||
        std::filesystem::exists("/tmp/.X" + std::to_string(number) + "-lock")) {
      continue;
    }
    arguments[0] = ":" + std::to_string(number);
    server_ = std::make_unique<Process>(ProcessSpec{"/usr/bin/Xephyr", arguments, {}});
    const bool up = wait_until(
        [&] { return std::filesystem::exists(socket_of(number)) || server_->has_exited(); });
    if (up && !server_->has_exited()) {
      name_ = arguments[0];
      session_ = std::make_unique<XSession>(name_);
    }
  }
}

}  // namespace velune::e2e
