#include "screen_saver/run_screen_saver.h"

#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <ctime>
#include <iostream>
#include <iterator>
#include <string>

#include "host/process_exit.h"
#include "host/web_view_handle.h"
#include "screen_saver/page_outcome.h"
#include "screen_saver/run_rotation.h"
#include "screen_saver/saver_screen.h"
#include "screen_saver/screen_rotation.h"
#include "screen_saver/show_mode.h"
#include "screen_saver/source_loading.h"
#include "settings/effective_settings.h"
#include "settings/full_screen_runs.h"

namespace velune {

namespace {

constexpr std::string_view kWindowTitle = "Velune";

// The page has loaded: show the window and let the keyboard reach the page.
// The view's own base goes back to white for pages without a background.
void on_ready(platform::NativeWindow window, const WebView& view) {
  platform::set_window_alpha(window, 255);
  set_base_colour(view, kWhite);
  platform::give_keyboard_to(browser_controller(view));
}

// As the X11 tools print window ids.
std::string hexadecimal(std::int64_t value) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%" PRIx64, static_cast<std::uint64_t>(value));
  return text;
}

// A preview draws only inside a host's window: a number that names none,
// or the whole screen, would leave a window that nothing ends (input is the
// host's business). Refused before anything shows.
void refuse_unless_embedded(platform::Embedding embedding, platform::ForeignWindow parent) {
  if (embedding == platform::Embedding::done) return;
  std::string name = "window " + std::to_string(parent);
  if (parent > 0) name += " (" + hexadecimal(parent) + ")";
  throw StartError(embedding == platform::Embedding::whole_screen
                       ? "cannot draw into " + name + ": it is the whole screen (use /s)"
                       : "cannot draw into " + name + ": no such window");
}

void embed_or_refuse(platform::NativeWindow window, platform::ForeignWindow parent) {
  refuse_unless_embedded(platform::embed_into(window, parent), parent);
}

// The selected page on a screen of its own, until a rotation takes over.
void show_selected_page(SaverScreen& screen) {
  if (!screen.pages->selected) {
    show_default_saver(screen);
    return;
  }
  load_next_page(screen, PageRequest{*screen.pages->selected, 100, screen.pages->recorded_as},
                 IncomingEvents{[&screen] { show_next_page(screen); },
                                [&screen](PageTrouble) { show_default_saver(screen); }, [] {}});
}

// The rotation inside the host's window: one screen, its pages changing as
// on a monitor; with a list from a server not accepted yet and no rotation
// of the settings, the selected page until the list comes.
void run_hosted_rotation(platform::ForeignWindow parent, const EffectiveSettings& settings) {
  PageHealthLog health;
  const SaverPages pages = choose_saver_pages(settings.config.selected_uri);
  RunRotation rotation;
  const auto screen = open_hosted_screen(parent, pages);
  screen->events.fared = [&health](PageOutcome outcome) {
    record_outcome(health, std::move(outcome));
  };
  std::unique_ptr<ScreenRotation> turns;
  start_run_rotation(rotation, settings, [&] {
    if (turns) {
      take_up_new_plan(*turns);
    } else {
      turns = start_screen_rotation(rotation.feed, *screen, 0);
    }
  });
  if (rotation.feed.plan) {
    turns = start_screen_rotation(rotation.feed, *screen, 0);
  } else {
    show_selected_page(*screen);
  }
  // The first page's window has tried the host's window by now.
  refuse_unless_embedded(screen->embedding, parent);
  run_every_view();
}

// A host's window over the whole screen (xscreensaver's, xsecurelock's)
// makes a full-screen run, as /s does; a preview's small one does not.
LiveMark mark_if_full_screen(platform::ForeignWindow parent) {
  const platform::Area host = platform::client_area(parent);
  const platform::Area screen = platform::primary_monitor();
  const bool whole = screen.width > 0 && host.width >= screen.width && host.height >= screen.height;
  return whole ? mark_full_screen_run() : LiveMark{};
}

PageTrouble trouble_of(PageFailure failure) {
  switch (failure) {
    case PageFailure::load_failed:
      return PageTrouble::load_failed;
    case PageFailure::memory_exceeded:
      return PageTrouble::memory_exceeded;
    case PageFailure::page_process_gone:
      break;
  }
  return PageTrouble::page_process_gone;
}

}  // namespace

void run_unsaved_show() {
  const std::string text{std::istreambuf_iterator<char>(std::cin),
                         std::istreambuf_iterator<char>()};
  const auto choice = read_show_choice(text);
  if (!choice) throw StartError("the choice to show on standard input cannot be read");
  prepare_saver_views();
  run_show_mode(*choice);
}

void run_screen_saver(std::optional<platform::ForeignWindow> parent) {
  prepare_saver_views();
  if (!parent) {
    run_show_mode();
    return;
  }
  const LiveMark full_screen = mark_if_full_screen(*parent);
  EffectiveSettings settings = load_effective_settings();
  if (rotation_in_use(settings.rotation) || settings.remote_rotation) {
    run_hosted_rotation(*parent, settings);
    return;
  }

  const WebView view = create_web_view();
  const platform::NativeWindow window = native_window(view);

  // Invisible until the page says it is ready, so nothing flashes; what the
  // view draws meanwhile is black, so the frame that shows first is too.
  platform::set_window_alpha(window, 0);
  const platform::Area screen = platform::primary_monitor();
  platform::center_window(window, screen.width, screen.height, true);
  set_size(view, screen.width, screen.height);
  set_title(view, kWindowTitle);
  set_base_colour(view, kBlack);
  // A saver's page stays inside its window whatever it tries.
  confine_page(view);

  embed_or_refuse(window, *parent);

  // Nobody sees a covered window or a dark screen: its page stops drawing
  // until it can be seen again. (The watch ends with the window, so the
  // view is there whenever it calls.)
  platform::watch_visibility(window, [&view](bool seen) { set_drawing(view, seen); });

  // How the page fares is recorded, as in every run.
  PageHealthLog health;
  SaverPages pages;
  const auto loading_since = std::chrono::steady_clock::now();
  bool ready_recorded = false;

  // Handlers hold references to this frame, which outlives the loop.
  bind_notice(view, "ready", [&](const BindingCall&) {
    on_ready(window, view);
    if (std::exchange(ready_recorded, true)) return;
    record_outcome(health, ready_outcome(pages.recorded_as, current_address(view),
                                         std::chrono::duration_cast<std::chrono::milliseconds>(
                                             std::chrono::steady_clock::now() - loading_since),
                                         std::time(nullptr)));
  });
  // Input over the preview must not end it; the preview ends with its parent.
  bind_notice(view, "quit", [](const BindingCall&) {});
  on_page_failure(view, [&](PageFailure failure) {
    record_outcome(health, trouble_outcome(pages.recorded_as, trouble_of(failure),
                                           last_load_failure(view), std::time(nullptr)));
  });

  add_input_guard(view);
  pages = load_selected_source(view, settings.config.selected_uri);

  run(view);
}

}  // namespace velune
