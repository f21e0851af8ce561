/*
 * Puts together the facts of the session, has check_hosts judge them and turns the finding into
 * printed lines and an exit status.
 */
#include "hosts/saver_host_check.h"

#include <cstdlib>
#include <iostream>

#include "hosts/gather_host_facts.h"
#include "hosts/host_report_text.h"
#include "hosts/mate_settings.h"
#include "platform/window_services.h"

namespace velune::hosts {
namespace {

// The language of messages, by the locale variables' own order.
Language messages_language() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    // An empty variable counts as unset: with LC_ALL empty, LC_MESSAGES unset and LANG
    // "zh_CN.UTF-8", LANG decides.
    if (value != nullptr && *value != '\0') return language_of_locale(value);
  }
  return Language::english;
}

}  // namespace

HostReport check_this_session() {
  HostFacts facts = gather_host_facts(places_from_environment());
  // Filled in after gathering, since the line above sets the whole object.
  facts.mate = read_mate_settings();
  facts.x_screen_saver_seconds = platform::display_idle_timeout_seconds();
  return check_hosts(facts);
}

int run_saver_host_check() {
  const HostReport report = check_this_session();
  std::cout << host_report_lines(report, messages_language()) << std::flush;
  const HostState state = report.finding.state;
  return state == HostState::starts_velune || state == HostState::starts_velune_at_random ? 0 : 1;
}

}  // namespace velune::hosts
