#include "screen_saver/show_mode.h"

#include <iostream>
#include <memory>
#include <vector>

#include "host/process_exit.h"
#include "screen_saver/saver_screen.h"
#include "screen_saver/screen_cover.h"
#include "screen_saver/user_activity.h"
#include "settings/config_file.h"

namespace velune {

namespace {

struct ShowRun {
  SaverPages pages;
  ActivityWatch activity;
  platform::Subscription input_watch;
  platform::Subscription monitor_watch;
  // Last, so they go first: they point at the pages and the activity.
  std::vector<std::unique_ptr<SaverScreen>> screens;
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
  for (const auto& screen : run.screens) {
    try {
      kill_page_process(screen->view);
    } catch (const WebViewError&) {
      // A view without a window has no page left to end.
    }
  }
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
  for (const auto& screen : run.screens) covered.push_back(rect_of(screen->monitor.area));
  std::vector<ScreenRect> wanted;
  for (const platform::Monitor& monitor : monitors) wanted.push_back(rect_of(monitor.area));

  const auto plan = plan_cover(covered, wanted);
  std::vector<std::unique_ptr<SaverScreen>> next;
  for (std::size_t index = 0; index < monitors.size(); ++index) {
    if (const auto kept = plan[index]) {
      move_saver_screen(*run.screens[*kept], monitors[index]);
      next.push_back(std::move(run.screens[*kept]));
    } else {
      next.push_back(open_saver_screen(
          monitors[index], run.pages,
          ScreenEvents{[&run] { saver_shown(run.activity, ActivityClock::now()); },
                       [&run] { end_run(run); }}));
    }
  }
  run.screens = std::move(next);  // those left out close
}

}  // namespace

void run_show_mode() {
  ShowRun run;
  run.pages = choose_saver_pages(load_config().selected_uri);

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

}  // namespace velune
