#include "cookie_store/cookie_carrier.h"

#include <cstdio>

namespace velune {

namespace {

// The most one carry may wait for the shared file while the run goes on:
// other runs hold it a few milliseconds at a time. Past it the carry is
// tried again, with what changed meanwhile.
constexpr std::chrono::seconds kCarryPatience{2};
// Carries in a row that found the shared file locked before the run says
// so: a few seconds' wait is another run's, a longer one another
// program's.
constexpr int kLockedCarriesTold = 5;

}  // namespace

void report_on_error_stream(const std::string& line) {
  // One call: stdio keeps a line from another thread out of it.
  std::fputs((line + "\n").c_str(), stderr);
}

CookieCarrier::CookieCarrier(std::unique_ptr<RunCookieCopy> copy, Report report,
                             std::chrono::milliseconds interval)
    : copy_(std::move(copy)),
      file_(copy_->file()),
      report_(std::move(report)),
      interval_(interval),
      carrier_([this](std::stop_token stop) { carry_until_finished(std::move(stop)); }) {}

CookieCarrier::~CookieCarrier() {
  finish(kLastCarryBound);
}

void CookieCarrier::finish(std::chrono::milliseconds bound) {
  {
    std::lock_guard lock(mutex_);
    if (finishing_) return;
    finishing_ = CookieClock::now() + bound;
    // A carry under way gives up by then, leaving the time to the last.
    if (copy_->deadline().get() > *finishing_) copy_->deadline().set(*finishing_);
    carrier_.request_stop();
  }
  carrier_.join();
  copy_.reset();
}

void CookieCarrier::carry_until_finished(std::stop_token stop) {
  while (true) {
    {
      std::unique_lock lock(mutex_);
      wake_.wait_for(lock, stop, interval_, [this] { return finishing_.has_value(); });
      if (finishing_) {
        copy_->deadline().set(*finishing_);
        break;
      }
      copy_->deadline().set(CookieClock::now() + kCarryPatience);
    }
    carry(false);
  }
  if (!carry(true)) {
    report_("velune: the run's last cookie changes could not be carried into " +
            copy_->shared_file().string() + " and are lost");
  }
}

bool CookieCarrier::carry(bool last) {
  try {
    copy_->carry_changes();
    locked_carries_ = 0;
    return true;
  } catch (const CookieStoreOutOfTime& error) {
    if (++locked_carries_ >= kLockedCarriesTold && !told_locked_ && !last) {
      told_locked_ = true;
      report_("velune: " + copy_->shared_file().string() + " stays locked (" + error.what() +
              "); the run's cookie changes wait for it");
    }
    return false;
  } catch (const CookieStoreError& error) {
    if (!told_failure_ && !last) {
      report_("velune: cookies cannot be carried into " + copy_->shared_file().string() + " (" +
              error.what() + "); the run tries again every second");
    }
    told_failure_ = true;
  }
  return false;
}

}  // namespace velune
