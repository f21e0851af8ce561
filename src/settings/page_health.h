// How each page fared when a run of the screen saver last showed it: the
// last outcome per address and when, kept between runs so the configuration
// window can mark a page that failed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velune {

enum class PageOutcomeKind {
  shown,            // ready, on its own host, in `milliseconds`
  not_ready,        // not ready within the ready bound (10 s)
  not_loaded,       // could not be loaded; `reason` says why
  process_ended,    // its web process ended (crashed, killed)
  memory_replaced,  // its web process outgrew the memory ceiling and was replaced
  other_host,       // ready, but on `host`, not the address's own (a sign-in page, mostly)
};

struct PageOutcome {
  std::string uri;  // as the settings hold it (the rotation's or the selection's)
  PageOutcomeKind kind = PageOutcomeKind::shown;
  std::int64_t at = 0;   // when, in seconds since 1970-01-01 UTC
  int milliseconds = 0;  // shown, other_host: from the start of its load to ready
  std::string reason;    // not_loaded: the engine's words
  std::string host;      // other_host: where the page ended up
  bool operator==(const PageOutcome&) const = default;
};

// One outcome per address, the most recent last.
struct PageHealth {
  std::vector<PageOutcome> pages;
  bool operator==(const PageHealth&) const = default;
};

// The file keeps the outcomes of this many addresses, dropping the oldest:
// far more than any list or rotation a person keeps, while a rotation of
// thousands of generated addresses cannot grow it without end.
inline constexpr std::size_t kPageHealthLimit = 1000;

// The most milliseconds a record holds (an hour): a page's start is
// measured in seconds.
inline constexpr int kPageHealthMaxMilliseconds = 3'600'000;

// The name an outcome has in the file and the page text.
std::string_view outcome_name(PageOutcomeKind kind);

// Puts each outcome in place of any earlier one for its address, as the
// most recent, and drops the oldest beyond kPageHealthLimit.
void merge_outcomes(PageHealth& health, const std::vector<PageOutcome>& outcomes);

}  // namespace velune
