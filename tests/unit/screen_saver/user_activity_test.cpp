#include "screen_saver/user_activity.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#ifndef VELUNE_INPUT_RULES
#error "VELUNE_INPUT_RULES must name src/screen_saver/input-rules.json"
#endif

namespace velune {
namespace {

using std::chrono::milliseconds;

// The figures the page's guard is built with (tools/pages/build-init.mjs);
// a browser test checks the guard against the same file.
int rule_from_file(const std::string& name) {
  std::ifstream file(VELUNE_INPUT_RULES);
  const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  std::smatch match;
  if (!std::regex_search(text, match, std::regex("\"" + name + "\"\\s*:\\s*(\\d+)"))) return -1;
  return std::stoi(match[1]);
}

TEST(UserActivity, UsesTheInputRulesThePageGuardIsBuiltWith) {
  EXPECT_EQ(kArmingDelay.count(), rule_from_file("arming_delay_ms"));
  EXPECT_EQ(kMoveThreshold, rule_from_file("move_threshold_px"));
}

// One thing that happens during a run, at a time after its start.
struct Event {
  int at_ms = 0;
  enum { input, window_shown } what = input;
  ActivityKind kind = ActivityKind::motion;
  ScreenPoint pointer;
};

Event key(int at) {
  return {at, Event::input, ActivityKind::key, {}};
}
Event moved(int at, int x, int y) {
  return {at, Event::input, ActivityKind::motion, {x, y}};
}
Event shown(int at) {
  return {at, Event::window_shown, ActivityKind::motion, {}};
}

struct ActivityCase {
  const char* name;
  std::vector<Event> events;
  int ending;  // index of the event that ends the run; -1 for none
};

// The index of the event that ends a run started with the pointer there
// (or at a place unknown); -1 when none does.
int ending_of(const std::vector<Event>& events, std::optional<ScreenPoint> start_pointer) {
  const auto start = ActivityClock::time_point{} + std::chrono::hours(1);
  ActivityWatch watch = start_watching(start, start_pointer);
  for (std::size_t index = 0; index < events.size(); ++index) {
    const Event& event = events[index];
    const auto now = start + milliseconds(event.at_ms);
    if (event.what == Event::window_shown) {
      saver_shown(watch, now);
    } else if (ends_the_run(watch, Activity{event.kind, event.pointer}, now)) {
      return static_cast<int>(index);
    }
  }
  return -1;
}

// The run starts with the pointer at 600,400. The figures are the shared
// ones (500 ms, 50 px), as the case names say.
TEST(UserActivity, EndsTheRunOnTheGuardsRulesFromTheStartAndFromTheFirstWindowShown) {
  const ActivityCase cases[] = {
      {"a key before any page is ready, once armed", {key(499), key(500)}, 1},
      {"a button", {{600, Event::input, ActivityKind::button, {}}}, 0},
      {"a touch", {{600, Event::input, ActivityKind::touch, {}}}, 0},
      {"a wheel never", {{600, Event::input, ActivityKind::scroll, {}}, key(5000)}, 1},
      {"the arming delay again when the first window shows",
       {shown(2000), key(2499), key(2500)},
       2},
      {"later windows showing restart nothing", {shown(1000), shown(3000), key(3100)}, 2},
      {"a window showing at once delays from there", {shown(100), key(550), key(600)}, 2},
      {"moves count from where the pointer rested when the watch armed",
       {shown(1000), moved(1200, 700, 400), moved(1600, 740, 400), moved(1700, 749, 400),
        moved(1800, 730, 440)},
       4},
      {"a straight 50 from the resting place: the first move may end it",
       {moved(600, 650, 400)},
       0},
      {"wandering near the origin never ends it",
       {moved(600, 640, 400), moved(700, 560, 400), moved(800, 600, 449), moved(900, 600, 351),
        moved(1000, 630, 439), key(1100)},
       5},
      {"the first window showing takes the origin afresh",
       {moved(600, 630, 400), shown(1000), moved(1100, 660, 400), moved(1600, 700, 400),
        moved(1700, 709, 400), moved(1800, 710, 400)},
       5},
  };
  for (const ActivityCase& item : cases) {
    EXPECT_EQ(ending_of(item.events, ScreenPoint{600, 400}), item.ending) << item.name;
  }
}

// Where the display cannot tell the pointer's place at the start (Wayland),
// the first place learned is where it rests: the pointer entering a window
// late, after arming, is no movement.
TEST(UserActivity, WithThePointersPlaceUnknownAtTheStartTheFirstPlaceLearnedIsTheRest) {
  const ActivityCase cases[] = {
      {"learned after arming",
       {moved(900, 900, 500), moved(1000, 949, 500), moved(1100, 950, 500)},
       2},
      {"learned before arming",
       {moved(100, 900, 500), moved(600, 949, 500), moved(700, 900, 550)},
       2},
      {"a key ends it as ever", {key(600)}, 0},
      {"the first window showing takes the origin afresh",
       {moved(100, 900, 500), shown(1000), moved(1200, 940, 500), moved(1600, 980, 500)},
       -1},
  };
  for (const ActivityCase& item : cases) {
    EXPECT_EQ(ending_of(item.events, std::nullopt), item.ending) << item.name;
  }
}

}  // namespace
}  // namespace velune
