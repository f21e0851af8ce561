/*
 * Decides which pages a wall-clock reading makes due, and finds the next moment at which that
 * answer changes. For the first, a moment is turned into wall time once, and the page tests then
 * compare dates, weekdays and minutes without asking the zone again. The search goes the other way
 * round: it lists the wall times where a window or date may begin or end, turns them back into
 * moments, adds the clock changes, and tries them in time order until the set of due pages
 * differs. Nothing is kept between calls.
 */
#include "schedule/page_schedule.h"

#include <algorithm>

namespace velune {
namespace {

bool on_day(WeekdaySet days, Weekday day) {
  return (days & weekday_bit(day)) != 0;
}

// Both ends belong to the range, and a missing end leaves that side open.
bool within_dates(const std::optional<DateRange>& dates, const CalendarDate& date) {
  if (!dates) return true;
  if (dates->from && date < *dates->from) return false;
  return !dates->until || date <= *dates->until;
}

// A window holds its first minute but not its last: 540 to 720 is due from 09:00 up to but not
// including 12:00, so adjoining windows neither overlap nor leave a gap. One whose `from` is not
// below its `to` runs over midnight and is judged in two parts.
bool window_covers(const TimeWindow& window, const std::optional<DateRange>& dates,
                   const WallTime& wall) {
  const int minute = wall.minute_of_day;
  if (window.from < window.to) {
    return on_day(window.days, wall.weekday) && minute >= window.from && minute < window.to &&
           within_dates(dates, wall.date);
  }
  // Past midnight: the evening of a listed day, or the small hours after one.
  if (minute >= window.from) {
    return on_day(window.days, wall.weekday) && within_dates(dates, wall.date);
  }
  // With 1320 to 360 on Fridays, Saturday 02:00 is minute 120, below 360, so Friday's weekday and
  // date decide. Saturday 07:00 is minute 420, between the two parts, and not due.
  if (minute >= window.to) return false;
  const CalendarDate day_before = add_days(wall.date, -1);
  return on_day(window.days, weekday_of(day_before)) && within_dates(dates, day_before);
}

bool due_at(const RotationPage& page, const WallTime& wall) {
  // The dates are tested here just for a page without windows; otherwise each window tests them
  // itself, because its small hours count for the day before.
  if (page.when.empty()) return within_dates(page.dates, wall.date);
  return std::any_of(page.when.begin(), page.when.end(), [&](const TimeWindow& window) {
    return window_covers(window, page.dates, wall);
  });
}

std::vector<bool> due_set(const Rotation& rotation, Instant instant, const ScheduleZone& zone) {
  const WallTime wall = wall_time(instant, zone);
  std::vector<bool> due;
  due.reserve(rotation.pages.size());
  for (const RotationPage& page : rotation.pages) due.push_back(due_at(page, wall));
  return due;
}

int offset_at(Instant instant, const ScheduleZone& zone) {
  return wall_time(instant, zone).utc_offset_seconds;
}

// The first second after `before` that has `after`'s offset, by halving:
// where the clocks change.
Instant offset_change(Instant before, Instant after, const ScheduleZone& zone) {
  const int later = offset_at(after, zone);
  // The caller passes ends with different offsets. `after` keeps the later offset and `before` a
  // different one, so a change stays between them; a day narrows to one second in about 17
  // halvings.
  while (after - before > std::chrono::seconds{1}) {
    const Instant middle = before + (after - before) / 2;
    (offset_at(middle, zone) == later ? after : before) = middle;
  }
  return after;
}

// Where the clocks change within the span, and the offsets the zone uses.
void clock_changes(Instant first, Instant last, const ScheduleZone& zone,
                   std::vector<Instant>& changes, std::vector<int>& offsets) {
  constexpr std::chrono::hours kStep{24};
  Instant at = first;
  int offset = offset_at(at, zone);
  offsets.push_back(offset);
  while (at < last) {
    const Instant next = std::min(at + kStep, last);
    const int next_offset = offset_at(next, zone);
    if (next_offset != offset) {
      changes.push_back(offset_change(at, next, zone));
      // Each offset is listed once, since moments_of would give the same moment again for a
      // repeated one.
      if (std::find(offsets.begin(), offsets.end(), next_offset) == offsets.end()) {
        offsets.push_back(next_offset);
      }
    }
    at = next;
    offset = next_offset;
  }
}

// The wall-clock times at which some page's due state may change on the
// date: its midnight (dates, weekdays), and each window's edges.
std::vector<std::pair<CalendarDate, int>> edges_on(const Rotation& rotation,
                                                   const CalendarDate& date) {
  std::vector<std::pair<CalendarDate, int>> edges{{date, 0}};
  const Weekday day = weekday_of(date);
  for (const RotationPage& page : rotation.pages) {
    for (const TimeWindow& window : page.when) {
      // A window is listed under the day it starts on, even when its closing edge falls on the
      // next date, so a caller must also ask for the day before the first one it cares about.
      if (!on_day(window.days, day)) continue;
      edges.emplace_back(date, window.from);
      if (window.to == kMinutesPerDay) continue;  // the next midnight
      edges.emplace_back(window.from < window.to ? date : add_days(date, 1), window.to);
    }
  }
  return edges;
}

}  // namespace

bool page_due(const RotationPage& page, Instant instant, const ScheduleZone& zone) {
  return due_at(page, wall_time(instant, zone));
}

bool page_for_screen(const RotationPage& page, const ScreenName& screen) {
  if (page.screens.empty()) return true;
  return std::any_of(page.screens.begin(), page.screens.end(), [&](const std::string& name) {
    return (screen.primary && name == kPrimaryScreen) ||
           (!screen.connector.empty() && name == screen.connector);
  });
}

std::vector<std::size_t> due_pages(const Rotation& rotation, Instant instant,
                                   const ScheduleZone& zone, const ScreenName& screen) {
  const WallTime wall = wall_time(instant, zone);
  std::vector<std::size_t> due;
  for (std::size_t index = 0; index < rotation.pages.size(); ++index) {
    const RotationPage& page = rotation.pages[index];
    if (page_for_screen(page, screen) && due_at(page, wall)) due.push_back(index);
  }
  return due;
}

bool has_schedule(const Rotation& rotation) {
  return std::any_of(rotation.pages.begin(), rotation.pages.end(), [](const RotationPage& page) {
    return !page.when.empty() || page.dates.has_value();
  });
}

std::optional<Instant> next_schedule_change(const Rotation& rotation, Instant instant,
                                            const ScheduleZone& zone) {
  if (!has_schedule(rotation)) return std::nullopt;
  const Instant horizon = instant + kScheduleHorizon;
  constexpr std::chrono::hours kDay{24};

  // Between the clocks' changes the wall clock runs evenly, so the due
  // pages can change only where it shows an edge, or where it jumps.
  std::vector<Instant> candidates;
  std::vector<int> offsets;
  // The extra day at either end takes in the offsets in force around the neighbouring dates tried
  // below, as moments_of finds a moment only under an offset in this list. The clock changes
  // themselves go straight into the candidates.
  clock_changes(instant - kDay, horizon + kDay, zone, candidates, offsets);
  const CalendarDate today = wall_time(instant, zone).date;
  const int days = static_cast<int>(kScheduleHorizon / kDay) + 1;
  // Day -1 brings in the window that opened yesterday and closes today. The last day is 9, not 8:
  // from 23:30, eight times 24 hours across a one-hour change forward end at 00:30 on the ninth
  // day.
  for (int day = -1; day <= days; ++day) {
    for (const auto& [date, minute] : edges_on(rotation, add_days(today, day))) {
      for (const Instant moment : moments_of(date, minute, offsets, zone)) {
        candidates.push_back(moment);
      }
    }
  }
  // The loop below stops at the first difference and at the first candidate past the horizon, so
  // both depend on this order.
  std::sort(candidates.begin(), candidates.end());
  candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());

  std::vector<bool> before = due_set(rotation, instant, zone);
  for (const Instant candidate : candidates) {
    if (candidate <= instant) continue;
    if (candidate > horizon) break;
    std::vector<bool> now = due_set(rotation, candidate, zone);
    // An edge need not change anything: a page with windows 540 to 720 and 720 to 1020 stays due
    // at 12:00, and the search goes on.
    if (now != before) return candidate;
    before = std::move(now);
  }
  return horizon;
}

}  // namespace velune
