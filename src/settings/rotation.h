// The rotation: several pages shown in turn, each for its own time, stored in
// a file of its own beside the configuration file. Pages may keep to a
// schedule (days and times, dates) and to named screens; what shows when no
// page is due is the rotation's `otherwise`.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velune {

enum class RotationOrder { listed, shuffled };
enum class RotationMonitors { same, each };

// The days of the week, Monday first, as ISO 8601 numbers them less one.
enum class Weekday : std::uint8_t { mon, tue, wed, thu, fri, sat, sun };

// A set of weekdays: bit (1 << day).
using WeekdaySet = std::uint8_t;
inline constexpr WeekdaySet weekday_bit(Weekday day) {
  return static_cast<WeekdaySet>(1U << static_cast<unsigned>(day));
}

// A time of day in minutes after midnight: 0 (00:00) to 1440 (24:00).
inline constexpr int kMinutesPerDay = 1440;

// When a page may show on the days named: from `from` to `to` (minutes of
// the day, 0..1440). `from` later than `to` runs past midnight into the
// next day and belongs to the day it starts on. Never equal.
struct TimeWindow {
  WeekdaySet days = 0;  // never empty
  int from = 0;
  int to = kMinutesPerDay;
  bool operator==(const TimeWindow&) const = default;
};

// A day of the calendar, as written "YYYY-MM-DD"; always a real date.
struct CalendarDate {
  int year = 0;
  int month = 0;
  int day = 0;
  auto operator<=>(const CalendarDate&) const = default;
};

// The days a page may show on, both ends included; either end may be open.
struct DateRange {
  std::optional<CalendarDate> from;
  std::optional<CalendarDate> until;
  bool operator==(const DateRange&) const = default;
};

struct RotationPage {
  std::string uri;
  int seconds = 0;  // 0: stays on screen; else 2..86400
  int zoom = 100;   // percent, 25..500
  // Empty: any time; else only within one of the windows.
  std::vector<TimeWindow> when{};
  // Nothing: any day.
  std::optional<DateRange> dates{};
  // Empty: every screen; else only the screens of these connector names
  // ("HDMI-1", as xrandr and swaymsg print them) or "primary".
  std::vector<std::string> screens{};
  bool operator==(const RotationPage&) const = default;
};

// What a screen shows when none of its pages is due.
enum class OtherwiseKind { default_saver, blank, address };
struct Otherwise {
  OtherwiseKind kind = OtherwiseKind::default_saver;
  std::string address;  // only with OtherwiseKind::address
  bool operator==(const Otherwise&) const = default;
};

struct Rotation {
  bool enabled = false;
  RotationOrder order = RotationOrder::listed;
  RotationMonitors monitors = RotationMonitors::same;
  std::vector<RotationPage> pages;
  // The zone the pages' windows and dates are read in (an IANA name);
  // empty: the machine's.
  std::string timezone{};
  Otherwise otherwise{};
  bool operator==(const Rotation&) const = default;
};

// true when the rotation changes what a run shows (enabled and not empty)
bool rotation_in_use(const Rotation&);

// The bounds a page's numbers must keep; the reader refuses others.
inline constexpr int kRotationSecondsMin = 2;
inline constexpr int kRotationSecondsMax = 86400;
inline constexpr int kRotationZoomMin = 25;
inline constexpr int kRotationZoomMax = 500;
inline constexpr int kRotationZoomDefault = 100;

// The name a page's `screens` gives the primary monitor, whatever its
// connector.
inline constexpr std::string_view kPrimaryScreen = "primary";

}  // namespace velune
