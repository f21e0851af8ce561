// The JSON forms of the rotation: the strict reader, the file text and the
// page text.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "settings/json_cursor.h"
#include "settings/rotation.h"

namespace velune {

// Reads a Rotation by the rules of the configuration file (a key twice,
// a wrong type or a number out of range refuses the whole text; unknown
// members are skipped), objects only: the rotation and each of its records
// are written with their member names, never as a list of values.
// "order", "monitors", "timezone", "otherwise" and a page's "zoom", "when",
// "dates" and "screens" may be left out. The schedule's own refusals: a
// window whose "from" equals its "to", an empty "days" or "when", a time
// that is not "HH:MM" (24:00 only as a "to"), a date the calendar lacks or
// a range that ends before it starts, an empty "screens" or screen name, a
// zone this machine does not know. Nothing when the text is refused.
std::optional<Rotation> read_rotation(std::string_view json_text);

// Reads a Rotation at the cursor by the same rules (the text around it is
// the caller's to check), into rotation.
bool read_rotation_record(JsonCursor& cursor, Rotation& rotation);

// The file text: pretty JSON, two spaces, members in their record's order
// ("timezone" and "otherwise" before "pages"), "zoom" only when it is not
// 100, the schedule's and the screens' members only when set, each window
// and each page's dates and screens on one line, no final line end.
std::string rotation_file_text(const Rotation& rotation);

// The page text: the same members, compact, every page's "zoom" written.
std::string rotation_page_text(const Rotation& rotation);

}  // namespace velune
