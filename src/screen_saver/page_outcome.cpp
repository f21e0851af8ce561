/*
 * Turns what happened to a page into one outcome record, and hands the records to a writer. A page
 * that became ready goes through ready_outcome, which also notes when it ended up on another host;
 * a failed one goes through trouble_outcome. record_outcome queues either kind until a write
 * succeeds.
 */
#include "screen_saver/page_outcome.h"

#include <algorithm>
#include <functional>

#include "settings/website_sites.h"

namespace velune {
namespace {

std::string_view without_www(std::string_view host) {
  return host.starts_with("www.") ? host.substr(4) : host;
}

}  // namespace

std::optional<std::string> other_host(std::string_view address, std::string_view shown) {
  const auto own = web_host(address);
  const auto now = web_host(shown);
  if (!own || !now || without_www(*own) == without_www(*now)) return std::nullopt;
  return now;
}

PageOutcome ready_outcome(std::string_view uri, std::string_view shown,
                          std::chrono::milliseconds took, std::int64_t now) {
  PageOutcome outcome{std::string(uri), PageOutcomeKind::shown, now, 0, {}, {}};
  // Limited before the cast, so a negative time becomes 0 and a very long one cannot overflow the
  // int.
  outcome.milliseconds = static_cast<int>(
      std::clamp<std::chrono::milliseconds::rep>(took.count(), 0, kPageHealthMaxMilliseconds));
  if (auto host = other_host(uri, shown)) {
    outcome.kind = PageOutcomeKind::other_host;
    outcome.host = std::move(*host);
  }
  return outcome;
}

PageOutcome trouble_outcome(std::string_view uri, PageTrouble trouble, std::string_view reason,
                            std::int64_t now) {
  PageOutcome outcome{std::string(uri), PageOutcomeKind::not_ready, now, 0, {}, {}};
  switch (trouble) {
    case PageTrouble::not_ready_in_time:
      break;
    case PageTrouble::load_failed:
      outcome.kind = PageOutcomeKind::not_loaded;
      outcome.reason = reason.empty() ? "the page could not be loaded" : std::string(reason);
      break;
    case PageTrouble::page_process_gone:
      outcome.kind = PageOutcomeKind::process_ended;
      break;
    case PageTrouble::memory_exceeded:
      outcome.kind = PageOutcomeKind::memory_replaced;
      break;
  }
  return outcome;
}

void record_outcome(PageHealthLog& log, PageOutcome outcome,
                    const std::function<bool(const std::vector<PageOutcome>&)>& write) {
  log.pending.push_back(std::move(outcome));
  // The writer gets the whole queue, oldest first. When it returns false the queue stays, and the
  // next outcome is offered together with those before it.
  if (write(log.pending)) log.pending.clear();
}

}  // namespace velune
