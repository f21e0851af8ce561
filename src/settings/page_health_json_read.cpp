// Reading a PageHealth with the configuration file's reader pieces and rules.
#include <array>

#include "settings/json_cursor.h"
#include "settings/json_record.h"
#include "settings/page_health_json.h"
#include "text/utf8.h"

namespace velune {
namespace {

constexpr std::array kKinds{PageOutcomeKind::shown,           PageOutcomeKind::not_ready,
                            PageOutcomeKind::not_loaded,      PageOutcomeKind::process_ended,
                            PageOutcomeKind::memory_replaced, PageOutcomeKind::other_host};

// The last second of the year 9999: a time past it is no time a run wrote.
constexpr long long kLatestTime = 253'402'300'799;

bool read_kind(JsonCursor& cursor, PageOutcomeKind& kind) {
  const auto name = cursor.read_string();
  if (!name) return false;
  for (const PageOutcomeKind candidate : kKinds) {
    if (outcome_name(candidate) == *name) {
      kind = candidate;
      return true;
    }
  }
  return false;
}

// What the outcome's own members must be there for.
bool complete(const PageOutcome& outcome, bool has_ms, bool has_reason, bool has_host) {
  switch (outcome.kind) {
    case PageOutcomeKind::shown:
      return has_ms;
    case PageOutcomeKind::not_loaded:
      return has_reason;
    case PageOutcomeKind::other_host:
      return has_ms && has_host;
    case PageOutcomeKind::not_ready:
    case PageOutcomeKind::process_ended:
    case PageOutcomeKind::memory_replaced:
      return true;
  }
  return false;
}

// Objects only: the list form that the configuration file also takes is no
// form of this file.
bool at_object(JsonCursor& cursor) {
  cursor.skip_whitespace();
  return cursor.peek() == '{';
}

bool read_outcome(JsonCursor& cursor, PageOutcome& outcome) {
  if (!at_object(cursor)) return false;
  bool has_ms = false;
  bool has_reason = false;
  bool has_host = false;
  const bool read = read_record(
      cursor,
      {{"uri", [&](JsonCursor& at) { return read_string_into(at, outcome.uri); }},
       {"outcome", [&](JsonCursor& at) { return read_kind(at, outcome.kind); }},
       {"at",
        [&](JsonCursor& at) {
          const auto value = at.read_integer(0, kLatestTime);
          if (value) outcome.at = *value;
          return value.has_value();
        }},
       {"ms",
        [&](JsonCursor& at) {
          const auto value = at.read_integer(0, kPageHealthMaxMilliseconds);
          if (value) outcome.milliseconds = static_cast<int>(*value);
          return has_ms = value.has_value();
        },
        false},
       {"reason", [&](JsonCursor& at) { return has_reason = read_string_into(at, outcome.reason); },
        false},
       {"host", [&](JsonCursor& at) { return has_host = read_string_into(at, outcome.host); },
        false}});
  return read && complete(outcome, has_ms, has_reason, has_host);
}

bool read_outcomes(JsonCursor& cursor, std::vector<PageOutcome>& pages) {
  return read_list(cursor, [&](std::size_t) {
    PageOutcome outcome;
    if (!read_outcome(cursor, outcome)) return false;
    pages.push_back(std::move(outcome));
    return true;
  });
}

}  // namespace

std::optional<PageHealth> read_page_health(std::string_view json_text) {
  // Strings are copied unchanged, so the text must already be UTF-8.
  if (!is_valid_utf8(json_text)) return std::nullopt;
  PageHealth health;
  JsonCursor cursor{json_text};
  const bool read =
      at_object(cursor) &&
      read_record(cursor,
                  {{"pages", [&](JsonCursor& at) { return read_outcomes(at, health.pages); }}});
  cursor.skip_whitespace();
  if (!read || !cursor.at_end()) return std::nullopt;
  return health;
}

}  // namespace velune
