// Which of a rotation's pages are due at a moment, and on which screens:
// a page's `when` windows and `dates` are read on the wall clock of the
// rotation's zone, so a window keeps its hours across the changes to and
// from summer time, and `screens` names the monitors that may show it. A
// screen with no page due shows the rotation's `otherwise`.
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "schedule/schedule_zone.h"
#include "settings/rotation.h"

namespace velune {

// A monitor as a page's `screens` names it.
struct ScreenName {
  std::string connector;  // "HDMI-1"; empty when the display does not tell
  bool primary = false;
};

// Within a window of `when` (any time without one) and within `dates`
// (any day without them). A window that runs past midnight belongs to the
// day it starts on, for its days and for the dates alike.
bool page_due(const RotationPage& page, Instant instant, const ScheduleZone& zone);

// `screens` left out, or naming the screen's connector, or "primary" on
// the primary screen.
bool page_for_screen(const RotationPage& page, const ScreenName& screen);

// The indices of the pages due at the moment that the screen may show, in
// the rotation's order; empty: the screen shows `otherwise`.
std::vector<std::size_t> due_pages(const Rotation& rotation, Instant instant,
                                   const ScheduleZone& zone, const ScreenName& screen);

// Whether any page keeps to a schedule (so the due pages change in time).
bool has_schedule(const Rotation& rotation);

// How far ahead next_schedule_change looks: every window of a week, from
// whichever day.
inline constexpr std::chrono::hours kScheduleHorizon{24 * 8};

// The first moment after `instant` at which the due pages change (a window
// opens or closes, a date range begins or ends), to the second. When none
// changes within kScheduleHorizon, the horizon's end, to look again then.
// Nothing for a rotation without a schedule.
std::optional<Instant> next_schedule_change(const Rotation& rotation, Instant instant,
                                            const ScheduleZone& zone);

}  // namespace velune
