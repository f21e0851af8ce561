// The JSON forms of the page-health record: the strict reader, the file
// text and the page text.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "settings/page_health.h"

namespace velune {

// Reads a PageHealth by the rules of the configuration file (a key twice, a
// wrong type, an unknown outcome or a number out of range refuses the whole
// text; unknown members are skipped). Each page needs "uri", "outcome" and
// "at"; "ms" is needed for "shown" and "other_host", "reason" for
// "not_loaded" and "host" for "other_host", and may be left out elsewhere.
std::optional<PageHealth> read_page_health(std::string_view json_text);

// The file text: pretty JSON, two spaces, members in their record's order,
// each page's "ms", "reason" and "host" only where its outcome has them, no
// final line end.
std::string page_health_file_text(const PageHealth& health);

// The page text: the same members, compact.
std::string page_health_page_text(const PageHealth& health);

}  // namespace velune
