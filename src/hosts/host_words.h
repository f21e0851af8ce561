// What the window (and `velune --saver-host`) says of a host check, in
// English and in Simplified Chinese: one table of texts per language.
#pragma once

#include <string>
#include <string_view>

#include "hosts/host_check.h"

namespace velune::hosts {

enum class Language { english, chinese };

// The language of a locale name as LC_ALL, LC_MESSAGES or LANG hold it:
// Chinese for "zh_CN" (with any encoding or modifier), else English.
Language language_of_locale(std::string_view locale);

// The host's name as users know it ("MATE Screensaver").
std::string host_name(Host host, Language language);

// The read-only line: "xscreensaver starts Velune after 10 minutes".
std::string finding_line(const HostFinding& finding, Language language);

// The words before the step's text to copy: "Add this line to the
// programs: list in ~/.xscreensaver, then choose Velune in
// xscreensaver-settings:".
std::string setup_words(const SetupStep& step, Language language);

}  // namespace velune::hosts
