// The schedule's rules: which pages are due at a moment on the wall clock
// of a zone (across midnight, Sunday into Monday, both changes of Europe's
// summer time, the dates' inclusive ends), which screens may show them, and
// when the due pages next change.
#include <gtest/gtest.h>

#include "schedule/page_schedule.h"
#include "support/case_name.h"

namespace velune {
namespace {

// A moment given in UTC.
Instant utc(int year, unsigned month, unsigned day, int hour, int minute = 0, int second = 0) {
  // Plain arithmetic from the epoch, with no zone in it, so the expected moments do not rest on
  // the conversion under test.
  const std::chrono::sys_days date{std::chrono::year{year} / std::chrono::month{month} /
                                   std::chrono::day{day}};
  return Instant{date.time_since_epoch() + std::chrono::hours{hour} + std::chrono::minutes{minute} +
                 std::chrono::seconds{second}};
}

constexpr WeekdaySet kWorkdays = weekday_bit(Weekday::mon) | weekday_bit(Weekday::tue) |
                                 weekday_bit(Weekday::wed) | weekday_bit(Weekday::thu) |
                                 weekday_bit(Weekday::fri);

// Minutes since midnight, the unit of a window's edges: at(2, 30) is 150.
constexpr int at(int hour, int minute = 0) {
  return hour * 60 + minute;
}

// A page given no windows is due at every hour of its dates; one given no dates is bound by its
// windows alone.
RotationPage page_with(std::vector<TimeWindow> when, std::optional<DateRange> dates = {}) {
  RotationPage page{"https://board.example/", 60};
  page.when = std::move(when);
  page.dates = dates;
  return page;
}

// The start belongs to the window and the end does not: in January this is due from 07:00 UTC and
// no longer at 17:00 UTC.
const RotationPage kOffice = page_with({{kWorkdays, at(8), at(18)}});
// An end earlier than its start runs into the next day, and the weekday names the day the window
// starts on. This one covers Saturday until 06:00 but not Friday's small hours, which would need
// Thursday's bit.
const RotationPage kFridayNight = page_with({{weekday_bit(Weekday::fri), at(22), at(6)}});
// Wraps the week as well as the day: Monday's first two hours count as Sunday's.
const RotationPage kSundayNight = page_with({{weekday_bit(Weekday::sun), at(20), at(2)}});
// An end of kMinutesPerDay, 24:00, closes the window at midnight without running into Monday.
const RotationPage kSundayEvening =
    page_with({{weekday_bit(Weekday::sun), at(18), kMinutesPerDay}});
// 28 March 2027: Berlin's clocks go from 02:00 to 03:00 (01:00 UTC).
const RotationPage kSpringGap = page_with({{weekday_bit(Weekday::sun), at(2, 30), at(3, 30)}});
// Fixed on the wall clock, so its start in UTC moves with summer time: 06:00 on 28 March 2027,
// 07:00 on 31 October.
const RotationPage kSundayMorning = page_with({{weekday_bit(Weekday::sun), at(8), at(9)}});
// 31 October 2027: Berlin's clocks go from 03:00 back to 02:00 (01:00 UTC).
const RotationPage kAutumnTwoOClock = page_with({{weekday_bit(Weekday::sun), at(2), at(3)}});
// Both dates are whole local days. March begins at 23:00 UTC on 28 February, in winter time, and
// ends at 22:00 UTC on 31 March, in summer time.
const RotationPage kMarch =
    page_with({}, DateRange{CalendarDate{2027, 3, 1}, CalendarDate{2027, 3, 31}});
// The dates are held against the day a window starts, not the moment asked about: 8 January 2027
// is a Friday, so 01:30 on the 9th is still due.
const RotationPage kFridayNightUntilThe8th =
    page_with({{weekday_bit(Weekday::fri), at(22), at(2)}},
              DateRange{std::nullopt, CalendarDate{2027, 1, 8}});

// zone stands last so that a row can leave it off and mean Berlin.
struct DueCase {
  std::string_view name;
  RotationPage page;
  Instant instant;
  bool due;
  std::string zone = "Europe/Berlin";
};

class PageDue : public testing::TestWithParam<DueCase> {};

TEST_P(PageDue, OnTheZonesWallClock) {
  const DueCase& item = GetParam();
  // The instant is read as local time in the row's zone, so one page can differ between zones:
  // 12:00 UTC on Monday is 07:00 in New York, before kOffice opens, though 13:00 in Berlin. On the
  // autumn Sunday 00:00 UTC and 01:30 UTC read 02:00 and 02:30, so the window from 02:00 to 03:00
  // stays open for two hours, until 02:00 UTC.
  EXPECT_EQ(page_due(item.page, item.instant, ScheduleZone{item.zone}), item.due);
}

// January in Berlin is UTC+1; summer UTC+2. 4 January 2027 is a Monday.
INSTANTIATE_TEST_SUITE_P(
    Cases, PageDue,
    testing::Values(
        DueCase{"a workday a minute before it opens", kOffice, utc(2027, 1, 4, 6, 59), false},
        DueCase{"a workday as it opens", kOffice, utc(2027, 1, 4, 7, 0), true},
        DueCase{"a workday its last minute", kOffice, utc(2027, 1, 4, 16, 59, 59), true},
        DueCase{"a workday as it closes", kOffice, utc(2027, 1, 4, 17, 0), false},
        DueCase{"Saturday is no workday", kOffice, utc(2027, 1, 9, 10, 0), false},
        DueCase{"the same moment in New York is before opening", kOffice, utc(2027, 1, 4, 12, 0),
                false, "America/New_York"},
        DueCase{"the same moment in New York is open", kOffice, utc(2027, 1, 4, 14, 0), true,
                "America/New_York"},
        DueCase{"overnight: Friday evening", kFridayNight, utc(2027, 1, 8, 22, 0), true},
        DueCase{"overnight: Saturday's small hours", kFridayNight, utc(2027, 1, 9, 4, 59), true},
        DueCase{"overnight: Saturday as it closes", kFridayNight, utc(2027, 1, 9, 5, 0), false},
        DueCase{"overnight: Saturday evening is not its day", kFridayNight, utc(2027, 1, 9, 22, 0),
                false},
        DueCase{"overnight: Friday's small hours belong to Thursday", kFridayNight,
                utc(2027, 1, 8, 1, 0), false},
        DueCase{"Sunday night runs into Monday", kSundayNight, utc(2027, 1, 4, 0, 30), true},
        DueCase{"Sunday's small hours belong to Saturday", kSundayNight, utc(2027, 1, 3, 0, 30),
                false},
        DueCase{"to 24:00 covers Sunday's last minute", kSundayEvening, utc(2027, 1, 3, 22, 59),
                true},
        DueCase{"to 24:00 ends as Monday begins", kSundayEvening, utc(2027, 1, 3, 23, 0), false},
        DueCase{"spring: 01:59 before the clocks jump", kSpringGap, utc(2027, 3, 28, 0, 59, 59),
                false},
        DueCase{"spring: the clocks jump to 03:00, inside the window", kSpringGap,
                utc(2027, 3, 28, 1, 0), true},
        DueCase{"spring: 03:30 summer time closes it", kSpringGap, utc(2027, 3, 28, 1, 30), false},
        DueCase{"spring: eight o'clock summer time", kSundayMorning, utc(2027, 3, 28, 6, 0), true},
        DueCase{"spring: seven UTC is nine summer time", kSundayMorning, utc(2027, 3, 28, 7, 0),
                false},
        DueCase{"autumn: two o'clock summer time", kAutumnTwoOClock, utc(2027, 10, 31, 0, 0), true},
        DueCase{"autumn: two o'clock again in winter time", kAutumnTwoOClock,
                utc(2027, 10, 31, 1, 30), true},
        DueCase{"autumn: three o'clock winter time", kAutumnTwoOClock, utc(2027, 10, 31, 2, 0),
                false},
        DueCase{"autumn: eight o'clock winter time", kSundayMorning, utc(2027, 10, 31, 7, 0), true},
        DueCase{"dates: the day before the first", kMarch, utc(2027, 2, 28, 22, 59), false},
        DueCase{"dates: the first day's first minute", kMarch, utc(2027, 2, 28, 23, 0), true},
        DueCase{"dates: the last day's last minute", kMarch, utc(2027, 3, 31, 21, 59), true},
        DueCase{"dates: the day after the last", kMarch, utc(2027, 3, 31, 22, 0), false},
        DueCase{"dates: a night that starts on the last day runs on", kFridayNightUntilThe8th,
                utc(2027, 1, 9, 0, 30), true},
        DueCase{"dates: the next Friday is past them", kFridayNightUntilThe8th,
                utc(2027, 1, 15, 22, 0), false}),
    testing_support::NameOfCase());

TEST(DuePages, ScreensAndOtherwise) {
  RotationPage hdmi{"https://a.example/", 60};
  hdmi.screens = {"HDMI-1"};
  RotationPage primary{"https://b.example/", 60};
  // The word "primary" stands for whichever screen has the flag set, beside real connector names:
  // DP-2 gets this page through its flag, DP-3 through its name.
  primary.screens = {"primary", "DP-3"};
  // No screens listed means no limit, so even a screen with an empty connector name gets this
  // page.
  const RotationPage everywhere{"https://c.example/", 60};
  RotationPage office = kOffice;
  // Screen and hours must both fit: this page is due on HDMI-1 at Monday noon, but not there on
  // Saturday, nor on DP-2 at Monday noon.
  office.screens = {"HDMI-1"};
  const Rotation rotation{true,
                          RotationOrder::listed,
                          RotationMonitors::same,
                          {hdmi, primary, everywhere, office},
                          "Europe/Berlin",
                          {OtherwiseKind::blank, {}}};
  const ScheduleZone zone{rotation.timezone};
  const Instant monday_noon = utc(2027, 1, 4, 11, 0);
  const Instant saturday = utc(2027, 1, 9, 11, 0);
  const struct {
    ScreenName screen;
    Instant instant;
    // Positions in the rotation's page list, in listed order: 0 hdmi, 1 primary, 2 everywhere, 3
    // office. Connector names are compared with letter case, so "hdmi-1" gets page 2 alone.
    std::vector<std::size_t> pages;
  } cases[] = {
      {{"HDMI-1", false}, monday_noon, {0, 2, 3}},
      {{"HDMI-1", false}, saturday, {0, 2}},
      {{"DP-2", true}, monday_noon, {1, 2}},
      {{"DP-3", false}, monday_noon, {1, 2}},
      {{"", false}, monday_noon, {2}},
      {{"hdmi-1", false}, monday_noon, {2}},
  };
  for (const auto& item : cases) {
    EXPECT_EQ(due_pages(rotation, item.instant, zone, item.screen), item.pages)
        << item.screen.connector << (item.screen.primary ? " primary" : "");
  }
  // With only scheduled pages, a screen outside their hours shows otherwise.
  const Rotation office_only{true, RotationOrder::listed, RotationMonitors::same, {kOffice}};
  // otherwise has no index of its own; an empty result is the sign that it is its turn.
  EXPECT_TRUE(due_pages(office_only, saturday, zone, {"HDMI-1", true}).empty());
  EXPECT_EQ(due_pages(office_only, monday_noon, zone, {"HDMI-1", true}),
            std::vector<std::size_t>{0});
}

// No value in next means that there is no change to wait for, which differs from one too far off
// to find.
struct ChangeCase {
  std::string_view name;
  std::vector<RotationPage> pages;
  Instant from;
  std::optional<Instant> next;
};

class NextScheduleChange : public testing::TestWithParam<ChangeCase> {};

TEST_P(NextScheduleChange, ToTheSecond) {
  const ChangeCase& item = GetParam();
  // next_schedule_change takes no screen, unlike due_pages, so the answer is for the rotation as a
  // whole.
  const Rotation rotation{true, RotationOrder::listed, RotationMonitors::same, item.pages};
  EXPECT_EQ(next_schedule_change(rotation, item.from, ScheduleZone{"Europe/Berlin"}), item.next);
}

// 18:30 in Berlin, half an hour after kOffice has closed and before kFridayNight opens at 21:00
// UTC.
const Instant kFridayEvening = utc(2027, 1, 8, 17, 30);

// The answer lies after the moment asked from: at 01:00 UTC on 28 March, just as kSpringGap opens,
// it is the close at 01:30. What counts is the set of due pages, not single edges. Windows 08:00
// to 12:00 and 12:00 to 13:00 on two pages change it at 11:00 UTC, when one page gives way to the
// other; on one page they leave it as it is until 12:00 UTC. A schedule with no change in reach
// gives the start plus kScheduleHorizon, so that the caller asks again.
INSTANTIATE_TEST_SUITE_P(
    Cases, NextScheduleChange,
    testing::Values(
        ChangeCase{"no schedule, no change", {RotationPage{"a", 5}}, kFridayEvening, std::nullopt},
        ChangeCase{"a workday closes", {kOffice}, utc(2027, 1, 8, 16, 0), utc(2027, 1, 8, 17, 0)},
        ChangeCase{
            "after Friday, Monday morning", {kOffice}, kFridayEvening, utc(2027, 1, 11, 7, 0)},
        ChangeCase{"the earlier of two pages' edges",
                   {kOffice, kFridayNight},
                   kFridayEvening,
                   utc(2027, 1, 8, 21, 0)},
        ChangeCase{
            "an edge where another page's opens at once",
            {page_with({{kWorkdays, at(8), at(12)}}), page_with({{kWorkdays, at(12), at(13)}})},
            utc(2027, 1, 4, 8, 0),
            utc(2027, 1, 4, 11, 0)},
        ChangeCase{"an edge that changes nothing is passed over",
                   {page_with({{kWorkdays, at(8), at(12)}, {kWorkdays, at(12), at(13)}})},
                   utc(2027, 1, 4, 8, 0),
                   utc(2027, 1, 4, 12, 0)},
        ChangeCase{"spring: the window opens as the clocks jump",
                   {kSpringGap},
                   utc(2027, 3, 27, 12, 0),
                   utc(2027, 3, 28, 1, 0)},
        ChangeCase{"spring: it closes at 03:30 summer time",
                   {kSpringGap},
                   utc(2027, 3, 28, 1, 0),
                   utc(2027, 3, 28, 1, 30)},
        ChangeCase{"autumn: the hour shown twice is one window",
                   {kAutumnTwoOClock},
                   utc(2027, 10, 31, 0, 0),
                   utc(2027, 10, 31, 2, 0)},
        ChangeCase{"autumn: a half hour shown twice opens twice",
                   {page_with({{weekday_bit(Weekday::sun), at(2, 30), at(3)}})},
                   utc(2027, 10, 31, 1, 0),
                   utc(2027, 10, 31, 1, 30)},
        ChangeCase{
            "dates begin at midnight", {kMarch}, utc(2027, 2, 25, 12, 0), utc(2027, 2, 28, 23, 0)},
        ChangeCase{"dates end after their last day",
                   {kMarch},
                   utc(2027, 3, 31, 12, 0),
                   utc(2027, 3, 31, 22, 0)},
        ChangeCase{"nothing within the horizon: look again at its end",
                   {page_with({}, DateRange{CalendarDate{2027, 6, 1}, std::nullopt})},
                   kFridayEvening,
                   kFridayEvening + kScheduleHorizon}),
    testing_support::NameOfCase());

}  // namespace
}  // namespace velune
