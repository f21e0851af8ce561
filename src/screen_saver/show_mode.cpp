#include "screen_saver/show_mode.h"

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <vector>

#include "host/process_exit.h"
#include "screen_saver/input_activity.h"
#include "screen_saver/page_outcome.h"
#include "screen_saver/page_source.h"
#include "screen_saver/rotation_order.h"
#include "screen_saver/saver_screen.h"
#include "screen_saver/screen_cover.h"
#include "screen_saver/screen_rotation.h"
#include "screen_saver/user_activity.h"
#include "settings/effective_settings.h"
#include "settings/full_screen_runs.h"
#include "settings/live_status.h"

namespace velune {

namespace {

// One monitor's screen, and its way through the rotation when the run has
// one.
struct ShowScreen {
  std::unique_ptr<SaverScreen> screen;
  // Last, so it goes first: it points at the screen.
  std::unique_ptr<ScreenRotation> rotation;
};

// What the run shows, kept for an admin's `velune --status` while it
// lasts: each screen's page and since when.
struct LiveStatus {
  std::optional<std::filesystem::path> folder;  // nothing: not kept
  LiveRun run;
};

std::int64_t seconds_now() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

void keep(const LiveStatus& status) {
  if (status.folder) save_live_run(*status.folder, status.run);
}

// The run is over: its status goes.
void forget(const LiveStatus& status) {
  if (!status.folder) return;
  std::error_code ignored;
  std::filesystem::remove(live_run_file(*status.folder, status.run.pid), ignored);
}

struct ShowRun {
  // While it lives nothing else loads pages beside it (the window's pictures).
  LiveMark full_screen = mark_full_screen_run();
  PageHealthLog health;  // how its pages fared, until written
  LiveStatus live;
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

// Ends the process at once with status 0. The pages' processes go first: a
// hung page's would outlive the program.
[[noreturn]] void end_run(const ShowRun& run) {
  for (const ShowScreen& shown : run.screens) kill_page_processes(*shown.screen);
  forget(run.live);
  quit_process_now();
}

// The live status's screens, in the order of the run's, keeping the page
// of each screen that stays.
void follow_screens(ShowRun& run) {
  std::vector<LiveScreen> screens;
  for (const ShowScreen& shown : run.screens) {
    const platform::Monitor& monitor = shown.screen->monitor;
    LiveScreen screen{monitor.connector, monitor.primary};
    for (const LiveScreen& before : run.live.run.screens) {
      if (before.connector == screen.connector && shown.screen->current &&
          before.page == source_of_address(shown.screen->current->told_address)) {
        screen.page = before.page;
        screen.since = before.since;
      }
    }
    screens.push_back(std::move(screen));
  }
  run.live.run.screens = std::move(screens);
  keep(run.live);
}

void note_page(ShowRun& run, const SaverScreen& screen, const std::string& address) {
  for (std::size_t index = 0; index < run.screens.size(); ++index) {
    if (run.screens[index].screen.get() != &screen) continue;
    if (index >= run.live.run.screens.size()) break;
    run.live.run.screens[index].page = address;
    run.live.run.screens[index].since = seconds_now();
    keep(run.live);
    return;
  }
}

void on_input(ShowRun& run, const platform::UserInput& input) {
  if (ends_the_run(run.activity, activity_of(input), ActivityClock::now())) end_run(run);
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
    // Its pages are heard of only once the loop runs, after this.
    opened.screen->events.page_shown = [&run,
                                        screen = opened.screen.get()](const std::string& address) {
      note_page(run, *screen, address);
    };
    next.push_back(std::move(opened));
  }
  run.screens = std::move(next);  // those left out close
  follow_screens(run);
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
  run.live.folder = live_status_folder();
  run.live.run.pid = getpid();
  run.live.run.mode = "show";
  run.live.run.started = seconds_now();
  run.pages = choose_saver_pages(settings.config.selected_uri);
  if (rotation_in_use(settings.rotation))
    run.rotation = plan_rotation(std::move(settings.rotation));

  run.activity = start_watching_input();

  cover(run, monitors_to_cover());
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
  forget(run.live);
}

}  // namespace

}  // namespace velune
