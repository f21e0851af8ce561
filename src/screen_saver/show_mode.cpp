#include "screen_saver/show_mode.h"

#include <iostream>
#include <memory>
#include <optional>
#include <vector>

#include "host/process_exit.h"
#include "screen_saver/page_outcome.h"
#include "screen_saver/rotation_order.h"
#include "screen_saver/saver_screen.h"
#include "screen_saver/screen_cover.h"
#include "screen_saver/screen_rotation.h"
#include "screen_saver/user_activity.h"
#include "settings/effective_settings.h"
#include "settings/full_screen_runs.h"

namespace velune {

namespace {

// One monitor's screen, and its way through the rotation when the run has
// one.
struct ShowScreen {
  std::unique_ptr<SaverScreen> screen;
  // Last, so it goes first: it points at the screen.
  std::unique_ptr<ScreenRotation> rotation;
};

struct ShowRun {
  // While it lives nothing else loads pages beside it (the window's pictures).
  LiveMark full_screen = mark_full_screen_run();
  PageHealthLog health;  // how its pages fared, until written
  SaverPages pages;
  std::optional<RotationPlan> rotation;  // nothing: the selected page on every monitor
  ActivityWatch activity;
  platform::Subscription input_watch;
  platform::Subscription monitor_watch;
  // Last, so they go first: they point at the pages and the activity.
  std::vector<ShowScreen> screens;
};

ScreenRect rect_of(const platform::Area& area) {
  return ScreenRect{area.x, area.y, area.width, area.height};
}

ActivityKind kind_of(platform::InputKind kind) {
  switch (kind) {
    case platform::InputKind::key:
      return ActivityKind::key;
    case platform::InputKind::button:
      return ActivityKind::button;
    case platform::InputKind::scroll:
      return ActivityKind::scroll;
    case platform::InputKind::touch:
      return ActivityKind::touch;
    case platform::InputKind::motion:
      break;
  }
  return ActivityKind::motion;
}

// Ends the process at once with status 0. The pages' processes go first: a
// hung page's would outlive the program.
[[noreturn]] void end_run(const ShowRun& run) {
  for (const ShowScreen& shown : run.screens) kill_page_processes(*shown.screen);
  quit_process_now();
}

void on_input(ShowRun& run, const platform::UserInput& input) {
  const Activity activity{kind_of(input.kind), {input.pointer.x, input.pointer.y}};
  if (ends_the_run(run.activity, activity, ActivityClock::now())) end_run(run);
}

// One window per monitor, each exactly over it (see plan_cover). With no
// monitor known for a moment (all outputs off), what covers the screen
// stays.
void cover(ShowRun& run, const std::vector<platform::Monitor>& monitors) {
  if (monitors.empty()) return;
  std::vector<ScreenRect> covered;
  for (const ShowScreen& shown : run.screens) {
    covered.push_back(rect_of(shown.screen->monitor.area));
  }
  std::vector<ScreenRect> wanted;
  std::optional<std::size_t> primary;
  for (const platform::Monitor& monitor : monitors) {
    if (monitor.primary) primary = wanted.size();
    wanted.push_back(rect_of(monitor.area));
  }
  const std::vector<std::size_t> ranks = rotation_ranks(wanted, primary);

  const auto plan = plan_cover(covered, wanted);
  std::vector<ShowScreen> next;
  for (std::size_t index = 0; index < monitors.size(); ++index) {
    if (const auto kept = plan[index]) {
      move_saver_screen(*run.screens[*kept].screen, monitors[index]);
      next.push_back(std::move(run.screens[*kept]));
      continue;
    }
    ScreenEvents events{
        [&run] { saver_shown(run.activity, ActivityClock::now()); }, [&run] { end_run(run); },
        [&run](PageOutcome outcome) { record_outcome(run.health, std::move(outcome)); }};
    ShowScreen opened;
    if (run.rotation) {
      // The rotation's first page loads off screen like any other.
      opened.screen = open_saver_screen(monitors[index], run.pages, std::move(events), {});
      opened.rotation = start_screen_rotation(*run.rotation, *opened.screen, ranks[index]);
    } else {
      opened.screen =
          open_saver_screen(monitors[index], run.pages, std::move(events), run.pages.selected);
    }
    next.push_back(std::move(opened));
  }
  run.screens = std::move(next);  // those left out close
}

// Covers the monitors with what the settings choose.
void run_show(EffectiveSettings settings);

}  // namespace

void run_show_mode() {
  run_show(load_effective_settings());
}

void run_show_mode(const ShowChoice& choice) {
  // The choice stands where the user's own files would; the defaults and
  // the organisation's policies apply to it as they do to the files.
  SettingsInputs inputs = read_settings_inputs();
  inputs.config.value.selected_uri = choice.selected_uri;
  inputs.config.source = SettingSource{SettingOrigin::user_file, {}, std::nullopt};
  inputs.rotation.value = choice.rotation;
  inputs.rotation.source = SettingSource{SettingOrigin::user_file, {}, std::nullopt};
  run_show(combine_settings(std::move(inputs)));
}

namespace {

void run_show(EffectiveSettings settings) {
  ShowRun run;
  run.pages = choose_saver_pages(settings.config.selected_uri);
  if (rotation_in_use(settings.rotation))
    run.rotation = plan_rotation(std::move(settings.rotation));

  const auto pointer = platform::pointer_position();
  run.activity =
      start_watching(ActivityClock::now(),
                     pointer ? std::optional(ScreenPoint{pointer->x, pointer->y}) : std::nullopt);

  std::vector<platform::Monitor> monitors = platform::monitors();
  // Without any, one window all the same: without a display it fails as
  // every web view does (status 101).
  if (monitors.empty()) monitors.push_back(platform::Monitor{platform::primary_monitor(), true});
  cover(run, monitors);
  run.monitor_watch = platform::watch_monitors(
      [&run] { run_as_handler([&run] { cover(run, platform::monitors()); }); });

  // Once the windows are set up; input meanwhile falls in the arming delay.
  run.input_watch = platform::watch_user_input(
      [&run](const platform::UserInput& input) { on_input(run, input); });
  if (!run.input_watch) {
    std::cerr << "velune: the display tells the program of no input (no XInput 2.1);"
                 " only the pages see it\n";
  }
  run_every_view();
}

}  // namespace

}  // namespace velune
