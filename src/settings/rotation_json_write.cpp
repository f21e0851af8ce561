// The two JSON forms of the rotation: the file text (pretty, as the
// configuration file) and the page text (compact).
#include <array>
#include <string>

#include "settings/rotation_json.h"
#include "text/escape.h"

namespace velune {
namespace {

std::string_view order_name(RotationOrder order) {
  return order == RotationOrder::shuffled ? "shuffled" : "listed";
}

std::string_view monitors_name(RotationMonitors monitors) {
  return monitors == RotationMonitors::each ? "each" : "same";
}

constexpr std::array<std::string_view, 7> kWeekdayNames{"mon", "tue", "wed", "thu",
                                                        "fri", "sat", "sun"};

// How a form lays out its members: what goes between a key and its value,
// and before each member at the record's level and at a page's level. The
// small records inside a page (a window, the dates) and its short lists
// stand on one line in either form.
struct Layout {
  std::string_view colon;
  std::string_view inline_open;    // after an inline record's "{"
  std::string_view inline_comma;   // between inline members or elements
  std::string_view inline_close;   // before an inline record's "}"
  std::string_view window_open;    // before a window of "when"
  std::string_view windows_close;  // before the "]" of "when"
  std::string_view record_member;  // before a member of the record
  std::string_view page_open;      // before a page's "{"
  std::string_view page_member;    // before a member of a page
  std::string_view page_close;     // before a page's "}"
  std::string_view pages_close;    // before the "]" of a list that is not empty
  std::string_view record_close;   // before the record's "}"
  bool every_zoom;                 // "zoom" written also when it is 100
};

constexpr Layout kPretty{": ",     " ",        ", ",     " ",    "\n        ", "\n      ", "\n  ",
                         "\n    ", "\n      ", "\n    ", "\n  ", "\n",         false};
constexpr Layout kCompact{":", "", ",", "", "", "", "", "", "", "", "", "", true};

void append_key(std::string& out, std::string_view key, const Layout& layout) {
  append_json_string(out, key);
  out += layout.colon;
}

void append_time_of_day(std::string& out, int minutes) {
  const auto two_digits = [&out](int value) {
    out += static_cast<char>('0' + value / 10);
    out += static_cast<char>('0' + value % 10);
  };
  out += '"';
  two_digits(minutes / 60);
  out += ':';
  two_digits(minutes % 60);
  out += '"';
}

void append_date(std::string& out, const CalendarDate& date) {
  std::string text = std::to_string(date.year);
  text.insert(0, text.size() < 4 ? 4 - text.size() : 0, '0');
  for (const int part : {date.month, date.day}) {
    text += part < 10 ? "-0" : "-";
    text += std::to_string(part);
  }
  append_json_string(out, text);
}

// A list or record on one line: open, the items with commas, close.
template <typename Items, typename AppendItem>
void append_inline(std::string& out, char open, char close, const Items& items,
                   const Layout& layout, AppendItem&& append_item) {
  const bool record = open == '{';
  out += open;
  if (record) out += layout.inline_open;
  bool first = true;
  for (const auto& item : items) {
    if (!first) out += layout.inline_comma;
    first = false;
    append_item(item);
  }
  if (record) out += layout.inline_close;
  out += close;
}

void append_window(std::string& out, const TimeWindow& window, const Layout& layout) {
  std::vector<std::string_view> days;
  for (std::size_t day = 0; day < kWeekdayNames.size(); ++day) {
    if ((window.days & (1U << day)) != 0) days.push_back(kWeekdayNames[day]);
  }
  const std::array<int, 3> members{0, 1, 2};
  append_inline(out, '{', '}', members, layout, [&](int member) {
    if (member == 0) {
      append_key(out, "days", layout);
      append_inline(out, '[', ']', days, layout,
                    [&](std::string_view day) { append_json_string(out, day); });
    } else {
      append_key(out, member == 1 ? "from" : "to", layout);
      append_time_of_day(out, member == 1 ? window.from : window.to);
    }
  });
}

void append_dates(std::string& out, const DateRange& dates, const Layout& layout) {
  std::vector<std::pair<std::string_view, CalendarDate>> ends;
  if (dates.from) ends.emplace_back("from", *dates.from);
  if (dates.until) ends.emplace_back("until", *dates.until);
  append_inline(out, '{', '}', ends, layout, [&](const auto& end) {
    append_key(out, end.first, layout);
    append_date(out, end.second);
  });
}

// The schedule's and the screens' members of a page, each only when set.
void append_page_limits(std::string& out, const RotationPage& page, const Layout& layout) {
  if (!page.when.empty()) {
    out += ',';
    out += layout.page_member;
    append_key(out, "when", layout);
    out += '[';
    for (std::size_t index = 0; index < page.when.size(); ++index) {
      if (index > 0) out += ',';
      out += layout.window_open;
      append_window(out, page.when[index], layout);
    }
    out += layout.windows_close;
    out += ']';
  }
  if (page.dates) {
    out += ',';
    out += layout.page_member;
    append_key(out, "dates", layout);
    append_dates(out, *page.dates, layout);
  }
  if (!page.screens.empty()) {
    out += ',';
    out += layout.page_member;
    append_key(out, "screens", layout);
    append_inline(out, '[', ']', page.screens, layout,
                  [&](const std::string& screen) { append_json_string(out, screen); });
  }
}

void append_page(std::string& out, const RotationPage& page, const Layout& layout) {
  out += layout.page_open;
  out += '{';
  out += layout.page_member;
  append_key(out, "uri", layout);
  append_json_string(out, page.uri);
  out += ',';
  out += layout.page_member;
  append_key(out, "seconds", layout);
  out += std::to_string(page.seconds);
  if (layout.every_zoom || page.zoom != kRotationZoomDefault) {
    out += ',';
    out += layout.page_member;
    append_key(out, "zoom", layout);
    out += std::to_string(page.zoom);
  }
  append_page_limits(out, page, layout);
  out += layout.page_close;
  out += '}';
}

std::string rotation_text(const Rotation& rotation, const Layout& layout) {
  std::string out = "{";
  out += layout.record_member;
  append_key(out, "enabled", layout);
  out += rotation.enabled ? "true" : "false";
  out += ',';
  out += layout.record_member;
  append_key(out, "order", layout);
  append_json_string(out, order_name(rotation.order));
  out += ',';
  out += layout.record_member;
  append_key(out, "monitors", layout);
  append_json_string(out, monitors_name(rotation.monitors));
  out += ',';
  if (!rotation.timezone.empty()) {
    out += layout.record_member;
    append_key(out, "timezone", layout);
    append_json_string(out, rotation.timezone);
    out += ',';
  }
  if (rotation.otherwise.kind != OtherwiseKind::default_saver) {
    out += layout.record_member;
    append_key(out, "otherwise", layout);
    append_json_string(out, rotation.otherwise.kind == OtherwiseKind::blank
                                ? std::string_view("blank")
                                : std::string_view(rotation.otherwise.address));
    out += ',';
  }
  out += layout.record_member;
  append_key(out, "pages", layout);
  out += '[';
  for (std::size_t index = 0; index < rotation.pages.size(); ++index) {
    if (index > 0) out += ',';
    append_page(out, rotation.pages[index], layout);
  }
  if (!rotation.pages.empty()) out += layout.pages_close;
  out += ']';
  out += layout.record_close;
  out += '}';
  return out;
}

}  // namespace

std::string rotation_file_text(const Rotation& rotation) {
  return rotation_text(rotation, kPretty);
}

std::string rotation_page_text(const Rotation& rotation) {
  return rotation_text(rotation, kCompact);
}

}  // namespace velune
