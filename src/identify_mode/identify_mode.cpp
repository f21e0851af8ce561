/*
 * Covers each monitor it is given with a window naming the host and the monitor, prints a line for
 * each, and ends on input that ends_the_run accepts or after kIdentifyTime. Input watching starts
 * before the windows open, saver_shown follows once they are made, and ends_the_run judges later
 * input; all three share the ActivityWatch in IdentifyRun. Both endings go through end_run, which
 * does not return.
 */
#include "identify_mode/identify_mode.h"

#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "host/process_exit.h"
#include "host/web_view_handle.h"
#include "identify_mode/identify_page.h"
#include "platform/window_services.h"
#include "screen_saver/input_activity.h"
#include "screen_saver/user_activity.h"
#include "text/data_address.h"

namespace velune {
namespace {

std::string host_name() {
  char name[256] = {};
  // One byte of the zeroed array is held back, so the name ends in a null even when it is cut
  // short.
  if (gethostname(name, sizeof name - 1) != 0) return "(no host name)";
  return name;
}

// The callbacks refer to this state. Members are destroyed in reverse order, so the subscriptions
// go before the activity and the views they use.
struct IdentifyRun {
  std::vector<WebView> views;
  ActivityWatch activity;
  platform::Subscription input_watch;
  platform::Subscription time_up;
};

[[noreturn]] void end_run(const IdentifyRun& run) {
  // The pages' processes are ended first, as nothing here runs after quit_process_now.
  for (const WebView& view : run.views) kill_page_process(view);
  quit_process_now();
}

// What a monitor shows, for whoever runs this over ssh: its name, and its
// area as xrandr writes it.
std::string monitor_line(const platform::Monitor& monitor) {
  const platform::Area& area = monitor.area;
  // A primary monitor DP-1 placed at 1280,0 gives "DP-1 1920x1080+1280+0 primary".
  return (monitor.connector.empty() ? std::string("(no connector name)") : monitor.connector) +
         " " + std::to_string(area.width) + "x" + std::to_string(area.height) + "+" +
         std::to_string(area.x) + "+" + std::to_string(area.y) +
         (monitor.primary ? " primary" : "");
}

WebView open_name_window(const platform::Monitor& monitor, const std::string& host) {
  WebView view = create_web_view();
  platform::NativeWindow window = native_window(view);
  set_title(view, "Velune");
  set_base_colour(view, kBlack);
  confine_page(view);
  set_muted(view, true);
  // Unseen until the page has drawn the names: no grey window first.
  platform::set_window_alpha(window, 0);
  // Bound before navigate, so that the notice is in place when the page loads. The window is
  // captured by value, as the local is gone once this function returns.
  bind_notice(view, "ready",
              [window](const BindingCall&) { platform::set_window_alpha(window, 255); });
  platform::cover_monitor(window, monitor.area);
  if (monitor.area.width > 0 && monitor.area.height > 0) {
    set_size(view, monitor.area.width, monitor.area.height);
  }
  navigate(view, data_address(identify_page(host, monitor.connector, monitor.primary)));
  // Keys come to the primary monitor's window, as in the screen saver.
  if (monitor.primary) platform::give_keyboard_to(browser_controller(view));
  return view;
}

}  // namespace

void run_identify_mode() {
  IdentifyRun run;
  run.activity = start_watching_input();
  const std::vector<platform::Monitor> monitors = monitors_to_cover();
  const std::string host = host_name();
  for (const platform::Monitor& monitor : monitors) {
    run.views.push_back(open_name_window(monitor, host));
    std::cout << monitor_line(monitor) << '\n';
  }
  std::cout << std::flush;
  saver_shown(run.activity, ActivityClock::now());
  run.input_watch = platform::watch_user_input([&run](const platform::UserInput& input) {
    if (ends_the_run(run.activity, activity_of(input), ActivityClock::now())) end_run(run);
  });
  run.time_up = platform::call_after(kIdentifyTime, [&run] { end_run(run); });
  run_every_view();
}

}  // namespace velune
