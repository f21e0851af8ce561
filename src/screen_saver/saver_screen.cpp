#include "screen_saver/saver_screen.h"

#include <iostream>

#include "screen_saver/memory_ceiling.h"
#include "screen_saver/page_fallback.h"

namespace velune {

namespace {

constexpr std::string_view kWindowTitle = "Velune";

void load(SaverScreen& screen, const std::string& address) {
  screen.page = address;
  navigate(screen.view, address);
}

// The page has loaded: show the window; the primary one's page gets the
// keyboard. The view's own base goes back to white for pages without a
// background.
void on_ready(SaverScreen& screen) {
  screen.ready_deadline = {};
  platform::set_window_alpha(screen.window, 255);
  set_base_colour(screen.view, kWhite);
  if (screen.monitor.primary) platform::give_keyboard_to(browser_controller(screen.view));
  if (!screen.shown) {
    screen.shown = true;
    screen.events.shown();
  }
}

void on_trouble(SaverScreen& screen, PageTrouble trouble) {
  const SaverPages& pages = *screen.pages;
  const bool showing_default = pages.fallback && screen.page == *pages.fallback;
  const TroubleResponse response = respond_to(trouble, showing_default, screen.replaced);
  if (!response.line.empty()) std::cerr << response.line << std::endl;
  if (!response.load_default || !pages.fallback) return;
  screen.replaced = true;
  screen.ready_deadline = {};
  if (response.end_process_first) kill_page_process(screen.view);
  // Black again until the default saver is ready, as at the start.
  set_base_colour(screen.view, kBlack);
  load(screen, *pages.fallback);
}

void start_ready_deadline(SaverScreen& screen) {
  screen.ready_deadline = platform::call_after(kReadyBound, [&screen] {
    run_as_handler([&screen] { on_trouble(screen, PageTrouble::not_ready_in_time); });
  });
}

// A fresh copy of the same page first; one that outgrows its memory again
// soon gives way to the default saver. Black meanwhile, as any replacement.
void on_outgrown(SaverScreen& screen) {
  const SaverPages& pages = *screen.pages;
  const bool showing_default = pages.fallback && screen.page == *pages.fallback;
  const auto now = std::chrono::steady_clock::now();
  const OutgrownResponse response = respond_to_outgrown(screen.outgrown_at, now, showing_default);
  screen.outgrown_at = now;
  std::cerr << response.line << std::endl;
  std::string next;
  if (response.load_default && pages.fallback) {
    screen.replaced = true;
    screen.ready_deadline = {};
    next = *pages.fallback;
  } else if (response.reload_page) {
    start_ready_deadline(screen);
    next = screen.page;
  } else {
    return;
  }
  set_base_colour(screen.view, kBlack);
  load(screen, next);
}

}  // namespace

std::unique_ptr<SaverScreen> open_saver_screen(const platform::Monitor& monitor,
                                               const SaverPages& pages, ScreenEvents events) {
  auto made = std::make_unique<SaverScreen>();
  SaverScreen& screen = *made;
  screen.monitor = monitor;
  screen.pages = &pages;
  screen.events = std::move(events);
  screen.view = create_web_view();
  screen.window = native_window(screen.view);

  // Invisible until the page says it is ready, so nothing flashes; what the
  // view draws meanwhile is black, so the frame that shows first is too.
  platform::set_window_alpha(screen.window, 0);
  platform::cover_monitor(screen.window, monitor.area);
  set_size(screen.view, monitor.area.width, monitor.area.height);
  set_title(screen.view, kWindowTitle);
  set_base_colour(screen.view, kBlack);
  // A saver's page stays inside its window whatever it tries.
  confine_page(screen.view);
  set_muted(screen.view, !monitor.primary);
  // Nobody sees a covered window or dark screens: its page stops drawing
  // until it can be seen again. Each window tells for itself, so a page on
  // a covered monitor rests while the others draw on. (The watch ends with
  // the window, which goes before the screen.)
  platform::watch_visibility(screen.window,
                             [&screen](bool seen) { set_drawing(screen.view, seen); });

  // The handlers point at the screen, which outlives its view.
  bind_function(screen.view, "ready", [&screen](const BindingCall&) { on_ready(screen); });
  bind_function(screen.view, "quit", [&screen](const BindingCall&) { screen.events.quit(); });
  on_page_failure(screen.view, [&screen](PageFailure failure) {
    if (failure == PageFailure::memory_exceeded) {
      on_outgrown(screen);
      return;
    }
    on_trouble(screen, failure == PageFailure::load_failed ? PageTrouble::load_failed
                                                           : PageTrouble::page_process_gone);
  });
  add_input_guard(screen.view);

  if (pages.selected) load(screen, *pages.selected);
  start_ready_deadline(screen);
  return made;
}

void move_saver_screen(SaverScreen& screen, const platform::Monitor& monitor) {
  if (!(monitor.area == screen.monitor.area)) {
    platform::cover_monitor(screen.window, monitor.area);
    set_size(screen.view, monitor.area.width, monitor.area.height);
  }
  if (monitor.primary != screen.monitor.primary) set_muted(screen.view, !monitor.primary);
  screen.monitor = monitor;
}

}  // namespace velune
