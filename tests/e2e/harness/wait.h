// Polling with a deadline: the X server and the program under test run on
// their own, so tests wait for a condition instead of sleeping.
#pragma once

#include <chrono>
#include <thread>

namespace velune::e2e {

using std::chrono::milliseconds;

// Generous: WebKit starts two processes, and the machine may be busy.
inline constexpr milliseconds kStartupTimeout{30000};
inline constexpr milliseconds kShortTimeout{5000};

// Calls condition until it is true or the timeout has passed; returns its
// last value.
template <typename Condition>
bool wait_until(Condition condition, milliseconds timeout = kStartupTimeout,
                milliseconds interval = milliseconds{25}) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (true) {
    if (condition()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(interval);
  }
}

}  // namespace velune::e2e
