// The rotation's schedule and screens members in its file: what the reader
// takes and refuses, the exact layout written, and that both read back.
#include <gtest/gtest.h>

#include <string>

#include "settings/rotation_json.h"
#include "support/case_name.h"

namespace velune {
namespace {

// The five bits together are the set that the day list "mon" to "fri" must read as, and that the
// writer must spell out again in that order.
constexpr WeekdaySet kWeekdays = weekday_bit(Weekday::mon) | weekday_bit(Weekday::tue) |
                                 weekday_bit(Weekday::wed) | weekday_bit(Weekday::thu) |
                                 weekday_bit(Weekday::fri);

// A rotation of one page whose page members are given as JSON text.
std::string with_page_members(std::string_view members) {
  // The fixed part ends in a comma, so members must hold at least one member and no comma at its
  // end; an empty string would leave a trailing comma, which the reader refuses. The rest is valid
  // by itself, so a refusal comes from the members passed in.
  return R"({"enabled":true,"pages":[{"uri":"https://a.example/","seconds":60,)" +
         std::string(members) + "}]}";
}

// Enabled, listed and same match the text of with_page_members, which turns the rotation on and
// leaves order and monitors to their defaults.
Rotation one_page(RotationPage page) {
  return {true, RotationOrder::listed, RotationMonitors::same, {std::move(page)}};
}

// Must keep the same address and seconds as the page in with_page_members, since the accepting
// rows compare the two.
RotationPage page_a() {
  return {"https://a.example/", 60};
}

// The text is an owned string because with_page_members builds it at run time; a view of that
// temporary would dangle once the row is made.
struct AcceptCase {
  std::string_view name;
  std::string text;
  Rotation expected;
};

class ScheduleReadAccepts : public testing::TestWithParam<AcceptCase> {};

// Compares the whole Rotation, so a schedule member read into the wrong page or field fails as
// surely as a refusal.
TEST_P(ScheduleReadAccepts, GivesTheValue) {
  EXPECT_EQ(read_rotation(GetParam().text), GetParam().expected);
}

// The windows' times are minutes from midnight, from first and to second, after the set of days.
RotationPage windowed(std::vector<TimeWindow> when) {
  RotationPage page = page_a();
  page.when = std::move(when);
  return page;
}

// An end given as nullopt is open. The range itself is always set here, even with both ends open.
RotationPage dated(std::optional<CalendarDate> from, std::optional<CalendarDate> until) {
  RotationPage page = page_a();
  page.dates = DateRange{from, until};
  return page;
}

// The names are compared in the order given, so the reader must neither sort them nor treat
// "primary" apart from connector names.
RotationPage on_screens(std::vector<std::string> screens) {
  RotationPage page = page_a();
  page.screens = std::move(screens);
  return page;
}

// Sets the two members that belong to the rotation and not to a page; the single page stays plain,
// without windows, dates or screens.
Rotation with_rotation_members(std::string timezone, Otherwise otherwise) {
  Rotation rotation = one_page(page_a());
  rotation.timezone = std::move(timezone);
  rotation.otherwise = std::move(otherwise);
  return rotation;
}

// Times become minutes: "08:00" is 8 * 60 = 480 and "18:30" is 18 * 60 + 30 = 1110. A missing from
// is 0 and a missing to is kMinutesPerDay, the same value "24:00" gives. A window across midnight
// stays one window whose to, 360, is less than its from, 1320, so code using windows cannot assume
// from is the smaller. Days are bits, which is why "mon" twice equals "mon" once. February 29 is
// accepted for 2028, a leap year, and both ends of a range may be the same day. For "otherwise",
// "blank" and "default" are words of their own, and the address row shows other text kept as an
// address.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScheduleReadAccepts,
    testing::Values(
        AcceptCase{
            "a weekday window",
            with_page_members(
                R"("when":[{"days":["mon","tue","wed","thu","fri"],"from":"08:00","to":"18:30"}])"),
            one_page(windowed({{kWeekdays, 8 * 60, 18 * 60 + 30}}))},
        AcceptCase{"from and to left out mean the whole day",
                   with_page_members(R"("when":[{"days":["sun"]}])"),
                   one_page(windowed({{weekday_bit(Weekday::sun), 0, kMinutesPerDay}}))},
        AcceptCase{
            "to 24:00, and from alone",
            with_page_members(
                R"("when":[{"days":["sat"],"from":"18:00","to":"24:00"},{"days":["sun"],"from":"09:15"}])"),
            one_page(windowed({{weekday_bit(Weekday::sat), 18 * 60, kMinutesPerDay},
                               {weekday_bit(Weekday::sun), 9 * 60 + 15, kMinutesPerDay}}))},
        AcceptCase{"a window across midnight",
                   with_page_members(R"("when":[{"days":["fri"],"from":"22:00","to":"06:00"}])"),
                   one_page(windowed({{weekday_bit(Weekday::fri), 22 * 60, 6 * 60}}))},
        AcceptCase{"a day named twice counts once",
                   with_page_members(R"("when":[{"days":["mon","mon"]}])"),
                   one_page(windowed({{weekday_bit(Weekday::mon), 0, kMinutesPerDay}}))},
        AcceptCase{
            "dates with both ends, one end, none",
            R"({"enabled":true,"pages":[)"
            R"({"uri":"a","seconds":5,"dates":{"from":"2027-02-28","until":"2028-02-29"}},)"
            R"({"uri":"b","seconds":5,"dates":{"until":"2027-12-31"}},)"
            R"({"uri":"c","seconds":5,"dates":{}}]})",
            {true,
             RotationOrder::listed,
             RotationMonitors::same,
             {{"a", 5, 100, {}, DateRange{CalendarDate{2027, 2, 28}, CalendarDate{2028, 2, 29}}},
              {"b", 5, 100, {}, DateRange{std::nullopt, CalendarDate{2027, 12, 31}}},
              {"c", 5, 100, {}, DateRange{}}}}},
        AcceptCase{"a range of one day",
                   with_page_members(R"("dates":{"from":"2027-06-01","until":"2027-06-01"})"),
                   one_page(dated(CalendarDate{2027, 6, 1}, CalendarDate{2027, 6, 1}))},
        AcceptCase{"screens by connector and primary",
                   with_page_members(R"("screens":["HDMI-1","primary","DP-2"])"),
                   one_page(on_screens({"HDMI-1", "primary", "DP-2"}))},
        AcceptCase{"a zone, and blank otherwise",
                   R"({"enabled":true,"timezone":"Europe/Berlin","otherwise":"blank",)"
                   R"("pages":[{"uri":"https://a.example/","seconds":60}]})",
                   with_rotation_members("Europe/Berlin", {OtherwiseKind::blank, {}})},
        AcceptCase{
            "otherwise an address",
            R"({"enabled":true,"timezone":"America/Argentina/Buenos_Aires",)"
            R"("otherwise":"https://closed.example/","pages":[{"uri":"https://a.example/","seconds":60}]})",
            with_rotation_members("America/Argentina/Buenos_Aires",
                                  {OtherwiseKind::address, "https://closed.example/"})},
        AcceptCase{"otherwise default is the default",
                   R"({"enabled":true,"otherwise":"default","timezone":"UTC",)"
                   R"("pages":[{"uri":"https://a.example/","seconds":60}]})",
                   with_rotation_members("UTC", {})}),
    testing_support::NameOfCase());

// The name is only a view, so it must come from something that outlives the table, such as the
// literals used below; the text is owned because the helpers assemble it.
struct RefuseCase {
  std::string_view name;
  std::string text;
};

class ScheduleReadRefuses : public testing::TestWithParam<RefuseCase> {};

// The text is printed on failure because the row holds only the inner members, not the full JSON
// that was read.
TEST_P(ScheduleReadRefuses, TheWholeText) {
  EXPECT_EQ(read_rotation(GetParam().text), std::nullopt) << GetParam().text;
}

// Puts the members into the one page of an otherwise good rotation, so the row tests a page member
// alone.
RefuseCase page_refusal(std::string_view name, std::string_view members) {
  return {name, with_page_members(members)};
}

// Puts the members beside "pages" instead. The empty page list is no fault in itself, so the added
// member must be what causes the refusal.
RefuseCase rotation_refusal(std::string_view name, std::string_view members) {
  return {name, R"({"enabled":true,"pages":[],)" + std::string(members) + "}"};
}

// A window whose from equals its to is refused, and that includes a missing from with
// "to":"00:00", as both are 0. "24:00" is good only as a to. Times need exactly two digits, a
// colon and two digits; dates need their leading zeros and must exist, so 2027-02-29 fails because
// 2027 is not a leap year. Lists of windows, days and screens may be left out, but not empty,
// except that days are required in a window. A zone must be a known zone name: paths, even to a
// zone file, and TZ rules are refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScheduleReadRefuses,
    testing::Values(
        page_refusal("from equal to to",
                     R"("when":[{"days":["mon"],"from":"08:00","to":"08:00"}])"),
        page_refusal("from left out and to midnight", R"("when":[{"days":["mon"],"to":"00:00"}])"),
        page_refusal("empty days", R"("when":[{"days":[],"from":"08:00","to":"09:00"}])"),
        page_refusal("no days", R"("when":[{"from":"08:00","to":"09:00"}])"),
        page_refusal("empty when", R"("when":[])"),
        page_refusal("when an object", R"("when":{"days":["mon"]})"),
        page_refusal("an unknown day", R"("when":[{"days":["monday"]}])"),
        page_refusal("a day in capitals", R"("when":[{"days":["Mon"]}])"),
        page_refusal("a day as a number", R"("when":[{"days":[1]}])"),
        page_refusal("from 24:00", R"("when":[{"days":["mon"],"from":"24:00","to":"08:00"}])"),
        page_refusal("to 24:01", R"("when":[{"days":["mon"],"from":"08:00","to":"24:01"}])"),
        page_refusal("hour 25", R"("when":[{"days":["mon"],"from":"25:00"}])"),
        page_refusal("minute 60", R"("when":[{"days":["mon"],"from":"08:60"}])"),
        page_refusal("one digit hour", R"("when":[{"days":["mon"],"from":"8:00"}])"),
        page_refusal("seconds in a time", R"("when":[{"days":["mon"],"from":"08:00:00"}])"),
        page_refusal("a time as a number", R"("when":[{"days":["mon"],"from":800}])"),
        page_refusal("a time with a sign", R"("when":[{"days":["mon"],"from":"+8:00"}])"),
        page_refusal("from twice", R"("when":[{"days":["mon"],"from":"08:00","from":"09:00"}])"),
        page_refusal("February 29 of a common year", R"("dates":{"from":"2027-02-29"})"),
        page_refusal("month 13", R"("dates":{"from":"2027-13-01"})"),
        page_refusal("day 0", R"("dates":{"until":"2027-01-00"})"),
        page_refusal("year 0", R"("dates":{"until":"0000-01-01"})"),
        page_refusal("a date without its leading zero", R"("dates":{"from":"2027-1-05"})"),
        page_refusal("a date with a time", R"("dates":{"from":"2027-01-05T00:00"})"),
        page_refusal("a range that ends before it starts",
                     R"("dates":{"from":"2027-06-02","until":"2027-06-01"})"),
        page_refusal("dates null", R"("dates":null)"),
        page_refusal("empty screens", R"("screens":[])"),
        page_refusal("an empty screen name", R"("screens":[""])"),
        page_refusal("screens a string", R"("screens":"HDMI-1")"),
        rotation_refusal("an unknown zone", R"("timezone":"Europe/Berln")"),
        rotation_refusal("an empty zone", R"("timezone":"")"),
        rotation_refusal("a path for a zone", R"("timezone":"/usr/share/zoneinfo/UTC")"),
        rotation_refusal("a zone climbing out", R"("timezone":"../../../etc/localtime")"),
        rotation_refusal("a TZ rule for a zone", R"("timezone":"CET-1CEST,M3.5.0,M10.5.0/3")"),
        rotation_refusal("an empty otherwise", R"("otherwise":"")"),
        rotation_refusal("otherwise null", R"("otherwise":null)")),
    testing_support::NameOfCase());

// Shared by the layout test and the read-back test, so a change here also needs the expected text
// in ExactLayout changed. It mixes set and unset members to show what the writer leaves out.
Rotation scheduled_example() {
  RotationPage menu{"https://menu.example.org/", 300, 150};
  // The second window ends at kMinutesPerDay, which has to be written "24:00"; "00:00" would read
  // back as 0, a different value.
  menu.when = {{kWeekdays, 11 * 60 + 30, 14 * 60},
               {weekday_bit(Weekday::sat) | weekday_bit(Weekday::sun), 22 * 60, kMinutesPerDay}};
  // Open at the end, so the text must have a "from" and no "until".
  menu.dates = DateRange{CalendarDate{2027, 1, 4}, std::nullopt};
  menu.screens = {"HDMI-1", "primary"};
  // The zoom is left at its default and neither windows nor screens are set, so the writer must
  // omit all three for this page.
  RotationPage board{"https://board.example.org/", 0};
  board.dates = DateRange{CalendarDate{2027, 3, 1}, CalendarDate{2027, 3, 31}};
  return {true,
          RotationOrder::listed,
          RotationMonitors::each,
          {menu, board},
          "Europe/Berlin",
          {OtherwiseKind::address, "https://closed.example.org/"}};
}

// Fixes the file text to the character, including indentation, member order and the absence of a
// newline at the end. Minutes turn back into two-digit times: 11 * 60 + 30 = 690 gives "11:30".
// Defaults are not treated alike: "order" is written even when listed, but a zoom of 100 is left
// out, as the second page shows.
TEST(ScheduleFileText, ExactLayout) {
  EXPECT_EQ(
      rotation_file_text(scheduled_example()),
      "{\n"
      "  \"enabled\": true,\n"
      "  \"order\": \"listed\",\n"
      "  \"monitors\": \"each\",\n"
      "  \"timezone\": \"Europe/Berlin\",\n"
      "  \"otherwise\": \"https://closed.example.org/\",\n"
      "  \"pages\": [\n"
      "    {\n"
      "      \"uri\": \"https://menu.example.org/\",\n"
      "      \"seconds\": 300,\n"
      "      \"zoom\": 150,\n"
      "      \"when\": [\n"
      "        { \"days\": [\"mon\", \"tue\", \"wed\", \"thu\", \"fri\"], \"from\": \"11:30\", "
      "\"to\": \"14:00\" },\n"
      "        { \"days\": [\"sat\", \"sun\"], \"from\": \"22:00\", \"to\": \"24:00\" }\n"
      "      ],\n"
      "      \"dates\": { \"from\": \"2027-01-04\" },\n"
      "      \"screens\": [\"HDMI-1\", \"primary\"]\n"
      "    },\n"
      "    {\n"
      "      \"uri\": \"https://board.example.org/\",\n"
      "      \"seconds\": 0,\n"
      "      \"dates\": { \"from\": \"2027-03-01\", \"until\": \"2027-03-31\" }\n"
      "    }\n"
      "  ]\n"
      "}");
}

// The page text is the same rotation on one line without spaces. Unlike the file text it writes
// the default zoom of 100, while an empty timezone is still left out. The window from 23 * 60 to
// 60 crosses midnight and comes out as "23:00" to "01:00".
TEST(SchedulePageText, IsCompact) {
  Rotation blank = one_page(windowed({{weekday_bit(Weekday::sun), 23 * 60, 60}}));
  blank.otherwise.kind = OtherwiseKind::blank;
  EXPECT_EQ(rotation_page_text(blank),
            R"({"enabled":true,"order":"listed","monitors":"same","otherwise":"blank","pages":[)"
            R"({"uri":"https://a.example/","seconds":60,"zoom":100,)"
            R"("when":[{"days":["sun"],"from":"23:00","to":"01:00"}]}]})");
}

// Whatever either writer produces, the reader must accept and turn into an equal Rotation, so a
// member added to one side only fails here once an example sets it.
TEST(ScheduleTexts, ReadBackAsWritten) {
  // Year 33 has two digits as a number, so it checks that a small year is written in a form the
  // strict date reader takes back.
  Rotation early = one_page(dated(CalendarDate{33, 1, 1}, std::nullopt));
  early.otherwise.kind = OtherwiseKind::blank;
  // Both texts are read by the same function: the file text relies on the reader's default for a
  // zoom of 100, the page text states it, and both must end at the same value.
  for (const Rotation& rotation : {scheduled_example(), early}) {
    EXPECT_EQ(read_rotation(rotation_file_text(rotation)), rotation);
    EXPECT_EQ(read_rotation(rotation_page_text(rotation)), rotation);
  }
}

}  // namespace
}  // namespace velune
