/*
 * Keeps the list of outcomes free of repeated addresses and ordered by when each was last merged,
 * which lets the front be dropped as the oldest.
 */
#include "settings/page_health.h"

#include <algorithm>

namespace velune {

std::string_view outcome_name(PageOutcomeKind kind) {
  switch (kind) {
    case PageOutcomeKind::shown:
      return "shown";
    case PageOutcomeKind::not_ready:
      return "not_ready";
    case PageOutcomeKind::not_loaded:
      return "not_loaded";
    case PageOutcomeKind::process_ended:
      return "process_ended";
    case PageOutcomeKind::memory_replaced:
      return "memory_replaced";
    case PageOutcomeKind::other_host:
      return "other_host";
  }
  return "shown";
}

void merge_outcomes(PageHealth& health, const std::vector<PageOutcome>& outcomes) {
  for (const PageOutcome& outcome : outcomes) {
    // Erasing before appending moves the address to the end: a, b merged with a new a gives b, a.
    // Of two outcomes for one address in the same batch, the later stays.
    std::erase_if(health.pages,
                  [&](const PageOutcome& earlier) { return earlier.uri == outcome.uri; });
    health.pages.push_back(outcome);
  }
  // With 1003 pages the first 3 go. Below the limit the subtraction would point before the
  // beginning, hence the check.
  if (health.pages.size() > kPageHealthLimit) {
    health.pages.erase(health.pages.begin(),
                       health.pages.end() - static_cast<std::ptrdiff_t>(kPageHealthLimit));
  }
}

}  // namespace velune
