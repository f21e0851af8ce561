// What a run records of a page (settings/page_health.h) where its fate is
// decided: ready (shown, or on another host than its own), or failed.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "screen_saver/page_fallback.h"
#include "settings/page_health.h"
#include "settings/page_health_file.h"

namespace velune {

// The host a page ended up on when it is not the address's own, or nothing.
// Only web addresses have hosts; "www." before the same name counts as the
// same host (a site's own move to its canonical name), any other name does
// not (most often a sign-in page: login.example.org, accounts.google.com).
std::optional<std::string> other_host(std::string_view address, std::string_view shown);

// The page at `uri` (as the settings hold it) said it was ready `took`
// after its load began, showing `shown` (its address after redirections).
PageOutcome ready_outcome(std::string_view uri, std::string_view shown,
                          std::chrono::milliseconds took, std::int64_t now);

// The page failed; `reason` is the engine's words for a load that failed.
PageOutcome trouble_outcome(std::string_view uri, PageTrouble trouble, std::string_view reason,
                            std::int64_t now);

// What a run has decided and not yet written: outcomes wait here when the
// file is busy or cannot be written, and go with the next one.
struct PageHealthLog {
  std::vector<PageOutcome> pending;
};

// Adds the outcome and tries to write all that waits with `write` (the
// user's page-health file); what was written is let go.
void record_outcome(
    PageHealthLog& log, PageOutcome outcome,
    const std::function<bool(const std::vector<PageOutcome>&)>& write = record_page_outcomes);

}  // namespace velune
