// Carries a run's cookie changes into the shared cookie file every second
// (see RunCookieCopy), on a thread of its own: a carry never holds up the
// run's input, its stop signals or its pages, however long the shared file
// stays locked. A carry that fails is tried again the next second, until
// the run ends; the end carries the last changes within a bound.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "cookie_store/run_cookie_copy.h"

namespace velune {

// How long the last carry may take as the run ends: what the run's end
// may spend on it, well within the second in which a run ends.
inline constexpr std::chrono::milliseconds kLastCarryBound{400};

class CookieCarrier {
 public:
  // Receives each line the carrier has to say (once for each kind of
  // trouble, never one a second), from the carrier's thread.
  using Report = std::function<void(const std::string& line)>;

  CookieCarrier(std::unique_ptr<RunCookieCopy> copy, Report report,
                std::chrono::milliseconds interval = std::chrono::seconds{1});
  CookieCarrier(const CookieCarrier&) = delete;
  CookieCarrier& operator=(const CookieCarrier&) = delete;
  // finish(kLastCarryBound), unless it was called.
  ~CookieCarrier();

  // The file for the engine.
  const std::filesystem::path& file() const { return file_; }

  // Carries the last changes, taking at most `bound`, and removes the copy;
  // says so in a line when they could not be carried. Only the first call
  // does anything; the engine must not write the copy after it.
  void finish(std::chrono::milliseconds bound);

 private:
  void carry_until_finished(std::stop_token stop);
  bool carry(bool last);

  std::unique_ptr<RunCookieCopy> copy_;
  std::filesystem::path file_;
  Report report_;
  std::chrono::milliseconds interval_;
  std::mutex mutex_;  // over finishing_ and the copy's deadline
  std::condition_variable_any wake_;
  std::optional<CookieClock::time_point> finishing_;  // the last carry's deadline, once asked for
  bool told_failure_ = false;
  int locked_carries_ = 0;  // in a row
  bool told_locked_ = false;
  std::jthread carrier_;  // last: it starts once the rest is there, and goes first
};

// Writes the line to the error stream whole, from any thread.
void report_on_error_stream(const std::string& line);

}  // namespace velune
