// A host check as the configuration page receives it, and as
// `velune --saver-host` prints it.
#pragma once

#include <string>

#include "hosts/host_check.h"
#include "hosts/host_words.h"

namespace velune::hosts {

// Compact JSON: the finding's "host", "state" and "seconds"; "line", its
// sentence in each of the page's languages ({"en": ..., "zh-cn": ...});
// "setup", null or the step's "host", "how", "file", "words" (per
// language) and "copy" (the exact text a Copy button copies); "running",
// each running host's "host", "state" and "seconds". The page shows the
// sentences as they are: they are worded here, with the check that knows
// every case, so that the window and the command line say the same.
std::string host_report_page_text(const HostReport& report);

// The line, and where there is a step: "How to set it up: " with its words
// on the next line, then the text to copy, each line indented by four
// spaces. Every line ends with a line feed.
std::string host_report_lines(const HostReport& report, Language language);

// The names the page text gives (a host's is host_program's).
std::string_view state_key(HostState state);
std::string_view setup_key(SetupHow how);

}  // namespace velune::hosts
