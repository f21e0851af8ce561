// Reading a Rotation with the configuration file's reader pieces and rules.
#include <glib.h>

#include <array>
#include <utility>

#include "settings/json_cursor.h"
#include "settings/json_record.h"
#include "settings/rotation_json.h"
#include "text/utf8.h"

namespace velune {
namespace {

bool read_seconds(JsonCursor& cursor, int& seconds) {
  // The range starts at 0 because 0 keeps a page on screen. The gap at 1 is written out in the
  // next test, so a change of kRotationSecondsMin has to be made there too.
  const auto value = cursor.read_integer(0, kRotationSecondsMax);
  // 1 second is refused: no page could load and fade in within it.
  if (!value || *value == 1) return false;
  seconds = static_cast<int>(*value);
  return true;
}

bool read_zoom(JsonCursor& cursor, int& zoom) {
  const auto value = cursor.read_integer(kRotationZoomMin, kRotationZoomMax);
  if (!value) return false;
  zoom = static_cast<int>(*value);
  return true;
}

// One of the names a setting may take, as written in the file.
template <typename Value, std::size_t count>
bool read_name(JsonCursor& cursor,
               const std::array<std::pair<std::string_view, Value>, count>& names, Value& target) {
  const auto text = cursor.read_string();
  if (!text) return false;
  // The match is exact, so "Mon" is no weekday. A name that is not found leaves target as it came.
  for (const auto& [name, value] : names) {
    if (name == *text) {
      target = value;
      return true;
    }
  }
  return false;
}

// The writer spells these names again in order_name and monitors_name, and the weekdays in a table
// of its own. A spelling changed on one side only makes a saved file refused when it is read back.
constexpr std::array<std::pair<std::string_view, RotationOrder>, 2> kOrderNames{
    {{"listed", RotationOrder::listed}, {"shuffled", RotationOrder::shuffled}}};
constexpr std::array<std::pair<std::string_view, RotationMonitors>, 2> kMonitorsNames{
    {{"same", RotationMonitors::same}, {"each", RotationMonitors::each}}};

constexpr std::array<std::pair<std::string_view, Weekday>, 7> kWeekdayNames{
    {{"mon", Weekday::mon},
     {"tue", Weekday::tue},
     {"wed", Weekday::wed},
     {"thu", Weekday::thu},
     {"fri", Weekday::fri},
     {"sat", Weekday::sat},
     {"sun", Weekday::sun}}};

bool is_digit(char letter) {
  return letter >= '0' && letter <= '9';
}

// The number of `count` digits at the start of text; nothing when any is
// not a digit.
std::optional<int> digits_value(std::string_view text, std::size_t count) {
  if (text.size() < count) return std::nullopt;
  int value = 0;
  for (std::size_t index = 0; index < count; ++index) {
    if (!is_digit(text[index])) return std::nullopt;
    // "07" gives 0 * 10 + 7 = 7, while "+7" is refused at its sign.
    value = value * 10 + (text[index] - '0');
  }
  return value;
}

// "HH:MM", 00:00 to 23:59, or 24:00 where the end of a day may stand.
bool read_time_of_day(JsonCursor& cursor, int& minutes, bool end_of_day_allowed) {
  const auto text = cursor.read_string();
  // The exact length is tested first, so index 2 and the substr(3) below stay inside the text.
  // "9:30" is refused for its length; "09:30" becomes 9 * 60 + 30 = 570.
  if (!text || text->size() != 5 || (*text)[2] != ':') return false;
  const auto hours = digits_value(*text, 2);
  const auto minute = digits_value(std::string_view(*text).substr(3), 2);
  if (!hours || !minute || *minute > 59) return false;
  // This must come before the test of hours over 23, which would refuse 24:00 as well. "24:30"
  // does not match here and is refused by that test.
  if (*hours == 24 && *minute == 0 && end_of_day_allowed) {
    minutes = kMinutesPerDay;
    return true;
  }
  if (*hours > 23) return false;
  minutes = *hours * 60 + *minute;
  return true;
}

bool read_days(JsonCursor& cursor, WeekdaySet& days) {
  return read_list(cursor,
                   [&](std::size_t) {
                     Weekday day = Weekday::mon;
                     if (!read_name(cursor, kWeekdayNames, day)) return false;
                     // A day named twice sets the same bit again and is accepted: "mon", "wed",
                     // "mon" gives 1 | 4 | 1 = 5. An empty list sets no bit, which the test after
                     // the list refuses.
                     days = static_cast<WeekdaySet>(days | weekday_bit(day));
                     return true;
                   }) &&
         days != 0;
}

// Both times may be left out and then keep the 0 and 1440 of TimeWindow, the whole day. They are
// compared once the record is read, and only equality is refused: "22:00" to "06:00" is 1320 to
// 360, a window past midnight.
bool read_window(JsonCursor& cursor, TimeWindow& window) {
  return read_object_record(
             cursor,
             {{"days", [&](JsonCursor& at) { return read_days(at, window.days); }},
              {"from", [&](JsonCursor& at) { return read_time_of_day(at, window.from, false); },
               false},
              {"to", [&](JsonCursor& at) { return read_time_of_day(at, window.to, true); },
               false}}) &&
         window.from != window.to;
}

// An empty list is refused because an empty `when` in the record means any time, the opposite of
// no window at all.
bool read_when(JsonCursor& cursor, std::vector<TimeWindow>& when) {
  return read_list(cursor,
                   [&](std::size_t) {
                     TimeWindow window;
                     if (!read_window(cursor, window)) return false;
                     when.push_back(window);
                     return true;
                   }) &&
         !when.empty();
}

// "YYYY-MM-DD", a day the calendar has.
bool read_date(JsonCursor& cursor, std::optional<CalendarDate>& date) {
  const auto text = cursor.read_string();
  if (!text || text->size() != 10 || (*text)[4] != '-' || (*text)[7] != '-') return false;
  const std::string_view view = *text;
  const auto year = digits_value(view, 4);
  const auto month = digits_value(view.substr(5), 2);
  const auto day = digits_value(view.substr(8), 2);
  if (!year || !month || !day || *year < 1) return false;
  // Two digits reach at most 99 and four at most 9999, so the casts to GLib's narrower types lose
  // nothing. The check knows leap years: 2024-02-29 passes, 2023-02-29 is refused.
  if (!g_date_valid_dmy(static_cast<GDateDay>(*day), static_cast<GDateMonth>(*month),
                        static_cast<GDateYear>(*year))) {
    return false;
  }
  date = CalendarDate{*year, *month, *day};
  return true;
}

bool read_dates(JsonCursor& cursor, std::optional<DateRange>& dates) {
  // Read into a local, so dates stays as it was when the record is refused. A missing end skips
  // the comparison below; equal ends pass, as a range of one day.
  DateRange range;
  const bool read = read_object_record(
      cursor, {{"from", [&](JsonCursor& at) { return read_date(at, range.from); }, false},
               {"until", [&](JsonCursor& at) { return read_date(at, range.until); }, false}});
  // A range that ends before it starts holds no day: a mistake, never meant.
  if (!read || (range.from && range.until && *range.until < *range.from)) return false;
  dates = range;
  return true;
}

// An empty list is refused, since an empty `screens` in the record stands for every screen.
bool read_screens(JsonCursor& cursor, std::vector<std::string>& screens) {
  return read_list(cursor,
                   [&](std::size_t) {
                     auto name = cursor.read_string();
                     if (!name || name->empty()) return false;
                     screens.push_back(*std::move(name));
                     return true;
                   }) &&
         !screens.empty();
}

bool read_page(JsonCursor& cursor, RotationPage& page) {
  // The trailing false marks a member that may be left out, whose field then keeps its default
  // from RotationPage, such as zoom 100. "uri" and "seconds" must be present.
  return read_object_record(
      cursor, {{"uri", [&](JsonCursor& at) { return read_string_into(at, page.uri); }},
               {"seconds", [&](JsonCursor& at) { return read_seconds(at, page.seconds); }},
               {"zoom", [&](JsonCursor& at) { return read_zoom(at, page.zoom); }, false},
               {"when", [&](JsonCursor& at) { return read_when(at, page.when); }, false},
               {"dates", [&](JsonCursor& at) { return read_dates(at, page.dates); }, false},
               {"screens", [&](JsonCursor& at) { return read_screens(at, page.screens); }, false}});
}

bool read_pages(JsonCursor& cursor, std::vector<RotationPage>& pages) {
  return read_list(cursor, [&](std::size_t) {
    // A fresh page for each element keeps one page's zoom or schedule from carrying over to the
    // next. Unlike `when`, an empty list of pages is accepted.
    RotationPage page;
    if (!read_page(cursor, page)) return false;
    pages.push_back(std::move(page));
    return true;
  });
}

bool read_enabled(JsonCursor& cursor, bool& enabled) {
  const auto value = cursor.read_boolean();
  if (!value) return false;
  enabled = *value;
  return true;
}

// An IANA zone name this machine knows ("Europe/Berlin"); a zone that is
// not known could only be guessed at, so it refuses the text.
// Only a name's letters: GLib would also take a path to any file, or a
// rule of the TZ variable, neither of which a zone's name is.
bool is_zone_name(std::string_view name) {
  if (name.empty() || name.front() == '/' || name.front() == '.' || name.back() == '/') {
    return false;
  }
  // Digits, '+' and '-' are needed for names such as "Etc/GMT+5". A '.' anywhere refuses the name,
  // so no ".." step reaches GLib's lookup.
  for (const char letter : name) {
    const bool allowed = (letter >= 'a' && letter <= 'z') || (letter >= 'A' && letter <= 'Z') ||
                         is_digit(letter) || letter == '/' || letter == '_' || letter == '-' ||
                         letter == '+';
    if (!allowed) return false;
  }
  return name.find("//") == std::string_view::npos;
}

bool read_timezone(JsonCursor& cursor, std::string& timezone) {
  auto name = cursor.read_string();
  if (!name || !is_zone_name(*name)) return false;
  // This constructor gives null for a zone it cannot find, where g_time_zone_new would fall back
  // to UTC. Only that answer is wanted, so the reference is dropped at once and the name alone is
  // kept.
  GTimeZone* zone = g_time_zone_new_identifier(name->c_str());
  if (zone == nullptr) return false;
  g_time_zone_unref(zone);
  timezone = *std::move(name);
  return true;
}

bool read_otherwise(JsonCursor& cursor, Otherwise& otherwise) {
  auto text = cursor.read_string();
  if (!text || text->empty()) return false;
  // "default" and "blank" are reserved words; other text is kept as an address. "default" gives
  // the same value as leaving the member out, which is how the writer stores it.
  if (*text == "default") {
    otherwise = {};
  } else if (*text == "blank") {
    otherwise = {OtherwiseKind::blank, {}};
  } else {
    otherwise = {OtherwiseKind::address, *std::move(text)};
  }
  return true;
}

}  // namespace

bool read_rotation_record(JsonCursor& cursor, Rotation& rotation) {
  // Members are read straight into rotation, so after a false it may be partly filled and must be
  // thrown away, as read_rotation does.
  return read_object_record(
      cursor,
      {{"enabled", [&](JsonCursor& at) { return read_enabled(at, rotation.enabled); }},
       {"order", [&](JsonCursor& at) { return read_name(at, kOrderNames, rotation.order); }, false},
       {"monitors",
        [&](JsonCursor& at) { return read_name(at, kMonitorsNames, rotation.monitors); }, false},
       {"pages", [&](JsonCursor& at) { return read_pages(at, rotation.pages); }},
       {"timezone", [&](JsonCursor& at) { return read_timezone(at, rotation.timezone); }, false},
       {"otherwise", [&](JsonCursor& at) { return read_otherwise(at, rotation.otherwise); },
        false}});
}

std::optional<Rotation> read_rotation(std::string_view json_text) {
  // Strings are copied unchanged, so the text must already be UTF-8.
  if (!is_valid_utf8(json_text)) return std::nullopt;
  Rotation rotation;
  JsonCursor cursor{json_text};
  const bool read = read_rotation_record(cursor, rotation);
  cursor.skip_whitespace();
  if (!read || !cursor.at_end()) return std::nullopt;
  return rotation;
}

}  // namespace velune
