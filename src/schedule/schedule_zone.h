// The zone a rotation's schedule is read in, and the wall-clock time of a
// moment there, as GLib's time zones tell it.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "settings/rotation.h"

namespace velune {

// A moment, to the second.
using Instant = std::chrono::sys_seconds;

// A zone by its IANA name; an empty name, or one this machine does not
// know, is the machine's own zone.
class ScheduleZone {
 public:
  explicit ScheduleZone(const std::string& name);
  ~ScheduleZone();
  ScheduleZone(ScheduleZone&&) noexcept;
  ScheduleZone& operator=(ScheduleZone&&) noexcept;
  ScheduleZone(const ScheduleZone&) = delete;
  ScheduleZone& operator=(const ScheduleZone&) = delete;

  // For GLib's calls, owned by this.
  void* glib_zone() const { return zone_; }

 private:
  void* zone_ = nullptr;  // GTimeZone*
};

// The wall clock at a moment in a zone.
struct WallTime {
  CalendarDate date;
  Weekday weekday = Weekday::mon;
  int minute_of_day = 0;       // 0..1439, seconds dropped
  int utc_offset_seconds = 0;  // local minus UTC
  bool operator==(const WallTime&) const = default;
};

WallTime wall_time(Instant instant, const ScheduleZone& zone);

// The moments the wall clock shows date and minute_of_day (0..1439) at
// second 0: none in a gap the clocks jump over, two in the hour a change
// back repeats. Found for each of the offsets given.
std::vector<Instant> moments_of(const CalendarDate& date, int minute_of_day,
                                const std::vector<int>& utc_offsets, const ScheduleZone& zone);

// The day after (days 1) or before (-1) a date, by the calendar.
CalendarDate add_days(const CalendarDate& date, int days);

// The day of the week of a date.
Weekday weekday_of(const CalendarDate& date);

}  // namespace velune
