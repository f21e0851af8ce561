// The two JSON forms of the page-health record: the file text (pretty, as
// the configuration file) and the page text (compact).
#include <string>

#include "settings/page_health_json.h"
#include "text/escape.h"

namespace velune {
namespace {

// What goes between a key and its value, and before each member at the
// record's level and at a page's level (as the rotation's writer lays out).
struct Layout {
  std::string_view colon;
  std::string_view record_member;
  std::string_view page_open;
  std::string_view page_member;
  std::string_view page_close;
  std::string_view pages_close;
  std::string_view record_close;
};

constexpr Layout kPretty{": ", "\n  ", "\n    ", "\n      ", "\n    ", "\n  ", "\n"};
constexpr Layout kCompact{":", "", "", "", "", "", ""};

void append_member(std::string& out, std::string_view key, const Layout& layout, bool first) {
  if (!first) out += ',';
  out += layout.page_member;
  append_json_string(out, key);
  out += layout.colon;
}

void append_outcome(std::string& out, const PageOutcome& outcome, const Layout& layout) {
  out += layout.page_open;
  out += '{';
  append_member(out, "uri", layout, true);
  append_json_string(out, outcome.uri);
  append_member(out, "outcome", layout, false);
  append_json_string(out, outcome_name(outcome.kind));
  append_member(out, "at", layout, false);
  out += std::to_string(outcome.at);
  const bool timed =
      outcome.kind == PageOutcomeKind::shown || outcome.kind == PageOutcomeKind::other_host;
  if (timed) {
    append_member(out, "ms", layout, false);
    out += std::to_string(outcome.milliseconds);
  }
  if (outcome.kind == PageOutcomeKind::not_loaded) {
    append_member(out, "reason", layout, false);
    append_json_string(out, outcome.reason);
  }
  if (outcome.kind == PageOutcomeKind::other_host) {
    append_member(out, "host", layout, false);
    append_json_string(out, outcome.host);
  }
  out += layout.page_close;
  out += '}';
}

std::string health_text(const PageHealth& health, const Layout& layout) {
  std::string out = "{";
  out += layout.record_member;
  append_json_string(out, "pages");
  out += layout.colon;
  out += '[';
  for (std::size_t index = 0; index < health.pages.size(); ++index) {
    if (index > 0) out += ',';
    append_outcome(out, health.pages[index], layout);
  }
  if (!health.pages.empty()) out += layout.pages_close;
  out += ']';
  out += layout.record_close;
  out += '}';
  return out;
}

}  // namespace

std::string page_health_file_text(const PageHealth& health) {
  return health_text(health, kPretty);
}

std::string page_health_page_text(const PageHealth& health) {
  return health_text(health, kCompact);
}

}  // namespace velune
