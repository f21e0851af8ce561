/*
 * Converts between moments and wall-clock readings through GLib, and does the calendar arithmetic
 * the schedule needs. wall_time goes from a moment to the clock; moments_of goes back by guessing
 * one moment per offset and checking each guess with wall_time. Dates alone are handled at noon
 * UTC, apart from any schedule zone. Each GLib date is held by a smart pointer, and each
 * ScheduleZone owns one reference to its GLib zone.
 */
#include "schedule/schedule_zone.h"

#include <glib.h>

#include <utility>

namespace velune {
namespace {

struct DateTimeUnref {
  void operator()(GDateTime* date_time) const { g_date_time_unref(date_time); }
};
using DateTime = std::unique_ptr<GDateTime, DateTimeUnref>;

GTimeZone* zone_of(const ScheduleZone& zone) {
  return static_cast<GTimeZone*>(zone.glib_zone());
}

}  // namespace

ScheduleZone::ScheduleZone(const std::string& name) {
  GTimeZone* zone = name.empty() ? nullptr : g_time_zone_new_identifier(name.c_str());
  // GLib gives null for an identifier it cannot find, so an unknown name ends up at the local zone
  // just as an empty one does.
  zone_ = zone != nullptr ? zone : g_time_zone_new_local();
}

ScheduleZone::~ScheduleZone() {
  if (zone_ != nullptr) g_time_zone_unref(static_cast<GTimeZone*>(zone_));
}

// The source is left with null, which its destructor skips, so the reference is released once.
ScheduleZone::ScheduleZone(ScheduleZone&& other) noexcept
    : zone_(std::exchange(other.zone_, nullptr)) {}

// The zone held until now passes to `other` and is released when that is destroyed.
ScheduleZone& ScheduleZone::operator=(ScheduleZone&& other) noexcept {
  std::swap(zone_, other.zone_);
  return *this;
}

WallTime wall_time(Instant instant, const ScheduleZone& zone) {
  const DateTime utc{g_date_time_new_from_unix_utc(instant.time_since_epoch().count())};
  const DateTime local{g_date_time_to_timezone(utc.get(), zone_of(zone))};
  WallTime wall;
  wall.date = {g_date_time_get_year(local.get()), g_date_time_get_month(local.get()),
               g_date_time_get_day_of_month(local.get())};
  // GLib counts Monday 1 to Sunday 7.
  wall.weekday = static_cast<Weekday>(g_date_time_get_day_of_week(local.get()) - 1);
  wall.minute_of_day = g_date_time_get_hour(local.get()) * 60 + g_date_time_get_minute(local.get());
  // GLib gives the offset in microseconds: two hours ahead of UTC is 7200000000, which becomes
  // 7200.
  wall.utc_offset_seconds =
      static_cast<int>(g_date_time_get_utc_offset(local.get()) / G_TIME_SPAN_SECOND);
  return wall;
}

std::vector<Instant> moments_of(const CalendarDate& date, int minute_of_day,
                                const std::vector<int>& utc_offsets, const ScheduleZone& zone) {
  // The wall time read as if it were UTC, less each offset the zone uses,
  // is a moment the clock shows it when the zone has that offset then.
  const DateTime as_utc{g_date_time_new_utc(date.year, date.month, date.day, minute_of_day / 60,
                                            minute_of_day % 60, 0)};
  std::vector<Instant> moments;
  // GLib builds nothing from a time outside its ranges, such as minute 1440, which would be hour
  // 24.
  if (!as_utc) return moments;
  const gint64 wall_seconds = g_date_time_to_unix(as_utc.get());
  for (const int offset : utc_offsets) {
    const Instant moment{std::chrono::seconds{wall_seconds - offset}};
    const WallTime shown = wall_time(moment, zone);
    // Take 02:30 with offsets 3600 and 7200, where the clocks change at 01:00 UTC. In autumn the
    // guesses 01:30 and 00:30 UTC both show 02:30 and both are kept; in spring they show 03:30 and
    // 01:30, and neither is. The results follow the order of the offsets, not of time.
    if (shown.date == date && shown.minute_of_day == minute_of_day &&
        shown.utc_offset_seconds == offset) {
      moments.push_back(moment);
    }
  }
  return moments;
}

namespace {

// Noon of the date in UTC: a moment that names the day unambiguously.
DateTime noon_of(const CalendarDate& date) {
  return DateTime{g_date_time_new_utc(date.year, date.month, date.day, 12, 0, 0)};
}

}  // namespace

CalendarDate add_days(const CalendarDate& date, int days) {
  const DateTime other{g_date_time_add_days(noon_of(date).get(), days)};
  return {g_date_time_get_year(other.get()), g_date_time_get_month(other.get()),
          g_date_time_get_day_of_month(other.get())};
}

Weekday weekday_of(const CalendarDate& date) {
  return static_cast<Weekday>(g_date_time_get_day_of_week(noon_of(date).get()) - 1);
}

}  // namespace velune
