#include "screen_saver/saver_screen.h"

#include <ctime>

#include "journal/journal.h"
#include "screen_saver/memory_ceiling.h"
#include "screen_saver/page_outcome.h"
#include "screen_saver/page_source.h"
#include "screen_saver/rotation_order.h"

namespace velune {

namespace {

constexpr std::string_view kWindowTitle = "Velune";

// A page calls ready as its document has loaded, which may be before it has
// drawn anything; one that waited off screen drew nothing meanwhile. The
// fade starts once it has drawn a frame, or after this long (a page that
// cannot be seen draws no frames).
constexpr std::chrono::milliseconds kFirstFrameBound{500};

// Bound in every page: called back by the page after its next two
// animation frames, when a frame has been drawn since the call.
constexpr std::string_view kPaintedFunction = "__veluneFrameDrawn";

void load(ScreenPage& page, const std::string& address) {
  page.address = address;
  page.loading_since = std::chrono::steady_clock::now();
  page.ready_recorded = false;
  navigate(page.view, address);
}

// A page's fate goes to the run's record where it is decided, unless the
// page stands in for another (the default saver after a failure).
bool records_fate(const SaverScreen& screen, const ScreenPage& page) {
  return screen.events.fared && !page.recorded_as.empty() && !page.replaced;
}

void record_ready(SaverScreen& screen, ScreenPage& page) {
  if (!records_fate(screen, page) || page.ready_recorded) return;
  page.ready_recorded = true;  // a page may say it more than once
  screen.events.fared(ready_outcome(page.recorded_as, current_address(page.view),
                                    std::chrono::duration_cast<std::chrono::milliseconds>(
                                        std::chrono::steady_clock::now() - page.loading_since),
                                    std::time(nullptr)));
}

void record_trouble(SaverScreen& screen, ScreenPage& page, PageTrouble trouble) {
  if (!records_fate(screen, page)) return;
  screen.events.fared(trouble_outcome(
      page.recorded_as, trouble,
      trouble == PageTrouble::load_failed ? last_load_failure(page.view) : std::string(),
      std::time(nullptr)));
}

bool is_current(const SaverScreen& screen, const ScreenPage& page) {
  return screen.current.get() == &page;
}

// Closes the page's window and ends its web process on the loop's next
// turn: it may be the page whose handler runs now.
void retire(SaverScreen& screen, std::unique_ptr<ScreenPage> page) {
  if (!page) return;
  page->ready_deadline = {};
  page->painted_deadline = {};
  page->painted = nullptr;
  screen.retired.push_back(std::move(page));
  if (screen.retire_soon) return;
  screen.retire_soon = platform::call_after(std::chrono::milliseconds{0}, [&screen] {
    run_as_handler([&screen] {
      auto closing = std::move(screen.retired);
      screen.retired.clear();
      screen.retire_soon = {};
    });
  });
}

// The journal hears of every page that takes the screen, and the run too.
// A page may say it is ready more than once: each address is told once.
void page_taken(SaverScreen& screen, ScreenPage& page) {
  if (page.told_address == page.address) return;
  page.told_address = page.address;
  const std::string source = source_of_address(page.address);
  const std::string& connector = screen.monitor.connector;
  report(JournalKind::page_shown,
         "velune: " + source + " shows on " + (connector.empty() ? "the screen" : connector),
         {source, connector});
  if (screen.events.page_shown) screen.events.page_shown(source);
}

void mark_shown(SaverScreen& screen) {
  if (screen.shown) return;
  screen.shown = true;
  screen.events.shown();
}

// The current page has loaded: show the window; the primary one's page gets
// the keyboard. The view's own base goes back to white for pages without a
// background.
void on_current_ready(SaverScreen& screen, ScreenPage& page) {
  page.ready_deadline = {};
  page.ready = true;
  platform::set_window_alpha(page.window, 255);
  set_base_colour(page.view, kWhite);
  if (screen.monitor.primary) platform::give_keyboard_to(browser_controller(page.view));
  mark_shown(screen);
  page_taken(screen, page);
}

// The page on screen (or the first one, not ready yet) failed. A
// rotation's page is the rotation's business; otherwise the default saver
// takes its place in the same window.
void on_current_trouble(SaverScreen& screen, ScreenPage& page, PageTrouble trouble) {
  if (screen.shown_page_failed && !page.replaced) {
    screen.shown_page_failed(trouble);
    return;
  }
  const SaverPages& pages = *screen.pages;
  const bool showing_default = pages.fallback && page.address == *pages.fallback;
  const TroubleResponse response = respond_to(trouble, showing_default, page.replaced);
  if (!response.line.empty()) report_page_trouble(screen, page.address, response.line);
  if (!response.load_default || !pages.fallback) return;
  if (response.end_process_first) kill_page_process(page.view);
  show_default_saver(screen);
}

// The page loading off screen failed: it closes, and whatever shows stays.
// One fading in is hidden first: ending the fade would show it whole.
void on_incoming_trouble(SaverScreen& screen, PageTrouble trouble) {
  const bool taking_over = screen.incoming->taking_over;
  screen.fade = {};
  platform::set_window_alpha(screen.incoming->window, 0);
  retire(screen, std::move(screen.incoming));
  // A fade under way had the current page fall silent.
  if (taking_over && screen.current && screen.monitor.primary) {
    set_muted(screen.current->view, false);
    platform::give_keyboard_to(browser_controller(screen.current->view));
  }
  const IncomingEvents events = std::exchange(screen.incoming_events, {});
  if (events.failed) events.failed(trouble);
}

void on_incoming_ready(SaverScreen& screen, ScreenPage& page) {
  if (page.ready) return;  // a page may say it more than once
  page.ready = true;
  // Waiting for its turn, nobody sees it: it draws nothing meanwhile. When
  // it turns visible again the engine has its next frame drawn before the
  // window shows it, so it takes over from a fresh frame of its own rather
  // than from whatever the view held. Its turn is told on the loop's next
  // turn, after the engine has seen it hidden.
  set_drawing(page.view, false);
  page.ready_deadline = platform::call_after(std::chrono::milliseconds{0}, [&screen] {
    run_as_handler([&screen] {
      if (const auto ready = screen.incoming_events.ready) ready();
    });
  });
}

void on_ready(SaverScreen& screen, ScreenPage& page) {
  if (is_current(screen, page) || screen.incoming.get() == &page) record_ready(screen, page);
  if (is_current(screen, page)) {
    on_current_ready(screen, page);
  } else if (screen.incoming.get() == &page) {
    on_incoming_ready(screen, page);
  }
}

void on_trouble(SaverScreen& screen, ScreenPage& page, PageTrouble trouble) {
  if (is_current(screen, page) || screen.incoming.get() == &page) {
    record_trouble(screen, page, trouble);
  }
  if (is_current(screen, page)) {
    on_current_trouble(screen, page, trouble);
  } else if (screen.incoming.get() == &page) {
    on_incoming_trouble(screen, trouble);
  }
}

void respond_to_outgrown_page(SaverScreen& screen, const std::string& address);

// A fresh copy of the page on screen, loaded off screen, takes over once
// ready.
void load_fresh_copy(SaverScreen& screen, const std::string& address) {
  IncomingEvents events;
  events.ready = [&screen] { show_next_page(screen); };
  events.failed = [&screen, address](PageTrouble trouble) {
    // A copy that outgrows the ceiling before it is even shown (a page
    // that allocates fast) outgrew it again.
    if (trouble == PageTrouble::memory_exceeded) {
      respond_to_outgrown_page(screen, address);
      return;
    }
    report_page_trouble(screen, address,
                        "velune: the fresh copy failed as well; the default screen saver takes its "
                        "place");
    show_default_saver(screen);
  };
  load_next_page(screen, PageRequest{address}, std::move(events));
}

// The page on screen, or its fresh copy on the way in, outgrew the ceiling.
void respond_to_outgrown_page(SaverScreen& screen, const std::string& address) {
  const bool showing_default = screen.pages->fallback && address == *screen.pages->fallback;
  const auto now = std::chrono::steady_clock::now();
  const OutgrownResponse response = respond_to_outgrown(screen.outgrown_at, now, showing_default);
  screen.outgrown_at = now;
  report_page_trouble(screen, address, response.line);
  if (response.load_default) {
    show_default_saver(screen);
  } else if (response.reload_page && showing_default) {
    // Black at first, as the default saver is anyway.
    show_default_saver(screen);
  } else if (response.reload_page) {
    load_fresh_copy(screen, address);
  }
}

// A page whose process outgrew the memory ceiling: on screen, a fresh copy
// loads off screen and takes over once ready (a rotation's page: the
// rotation's business); one that outgrows it again soon gives way to the
// default saver. Off screen it is a failed page.
void on_outgrown(SaverScreen& screen, ScreenPage& page) {
  if (!is_current(screen, page)) {
    on_trouble(screen, page, PageTrouble::memory_exceeded);
    return;
  }
  record_trouble(screen, page, PageTrouble::memory_exceeded);
  if (screen.shown_page_failed && !page.replaced) {
    screen.shown_page_failed(PageTrouble::memory_exceeded);
    return;
  }
  respond_to_outgrown_page(screen, page.address);
}

// The screen can be seen as far as its current page's window can.
void follow_current_page(SaverScreen& screen) {
  const bool seen = !screen.current || screen.current->seen;
  if (screen.seen == seen) return;
  screen.seen = seen;
  if (screen.seen_changed) screen.seen_changed();
}

void on_seen(SaverScreen& screen, ScreenPage& page, bool seen) {
  page.seen = seen;
  const bool waiting = screen.incoming.get() == &page && page.ready && !page.taking_over;
  set_drawing(page.view, seen && !waiting);
  // The outgoing page's window, covered by the one fading in, is no sign.
  if (is_current(screen, page) && !screen.fade) follow_current_page(screen);
}

void on_painted(ScreenPage& page) {
  page.painted_deadline = {};
  if (page.painted) std::exchange(page.painted, nullptr)();
}

// Calls `then` once the page has drawn a frame (or kFirstFrameBound later).
void after_a_frame(ScreenPage& page, std::function<void()> then) {
  page.painted = std::move(then);
  page.painted_deadline = platform::call_after(
      kFirstFrameBound, [&page] { run_as_handler([&page] { on_painted(page); }); });
  call_page_function(
      page.view, "requestAnimationFrame",
      "() => requestAnimationFrame(() => window." + std::string(kPaintedFunction) + "())");
}

// A window and web view over the screen's monitor, invisible until shown,
// loading the address, with the screen's handlers.
std::unique_ptr<ScreenPage> open_page(SaverScreen& screen, const std::string& address, bool muted) {
  auto made = std::make_unique<ScreenPage>();
  ScreenPage& page = *made;
  page.view = create_web_view();
  page.window = native_window(page.view);

  // Invisible until the page says it is ready, so nothing flashes; what the
  // view draws meanwhile is black, so the frame that shows first is too.
  platform::set_window_alpha(page.window, 0);
  if (screen.host) {
    screen.embedding = platform::embed_into(page.window, *screen.host);
    screen.monitor.area = platform::client_area(*screen.host);
  } else {
    platform::cover_monitor(page.window, screen.monitor.area);
  }
  if (screen.monitor.area.width > 0 && screen.monitor.area.height > 0) {
    set_size(page.view, screen.monitor.area.width, screen.monitor.area.height);
  }
  set_title(page.view, kWindowTitle);
  set_base_colour(page.view, kBlack);
  // A saver's page stays inside its window whatever it tries.
  confine_page(page.view);
  set_muted(page.view, muted);
  // Nobody sees a covered window or dark screens: its page stops drawing
  // until it can be seen again. Each window tells for itself, so a page on
  // a covered monitor rests while the others draw on. (The watch ends with
  // the window, which goes before the page.)
  platform::watch_visibility(page.window,
                             [&screen, &page](bool seen) { on_seen(screen, page, seen); });

  // The handlers point at the page and the screen, which outlive its view.
  bind_notice(page.view, "ready", [&screen, &page](const BindingCall&) { on_ready(screen, page); });
  bind_notice(page.view, "quit", [&screen](const BindingCall&) { screen.events.quit(); });
  bind_notice(page.view, kPaintedFunction, [&page](const BindingCall&) { on_painted(page); });
  on_page_failure(page.view, [&screen, &page](PageFailure failure) {
    if (failure == PageFailure::memory_exceeded) {
      on_outgrown(screen, page);
      return;
    }
    on_trouble(screen, page,
               failure == PageFailure::load_failed ? PageTrouble::load_failed
                                                   : PageTrouble::page_process_gone);
  });
  add_input_guard(page.view);

  if (!address.empty()) load(page, address);
  page.ready_deadline = platform::call_after(kReadyBound, [&screen, &page] {
    run_as_handler([&screen, &page] { on_trouble(screen, page, PageTrouble::not_ready_in_time); });
  });
  return made;
}

// The incoming page is on screen now; the one it replaced closes.
void finish_change(SaverScreen& screen) {
  screen.fade = {};
  retire(screen, std::move(screen.current));
  screen.current = std::move(screen.incoming);
  mark_shown(screen);
  page_taken(screen, *screen.current);
  follow_current_page(screen);
  const IncomingEvents events = std::exchange(screen.incoming_events, {});
  if (events.shown) events.shown();
}

// The incoming page fades in over the current one, whose sound stops.
void start_fade(SaverScreen& screen) {
  if (!screen.incoming || !screen.current) return;
  ScreenPage& next = *screen.incoming;
  set_muted(screen.current->view, true);
  if (screen.monitor.primary) {
    set_muted(next.view, false);
    platform::give_keyboard_to(browser_controller(next.view));
  }
  screen.fade = platform::fade_in_over(next.window, screen.current->window, kFadeTime, [&screen] {
    run_as_handler([&screen] { finish_change(screen); });
  });
}

}  // namespace

void report_page_trouble(const SaverScreen& screen, std::string_view address,
                         const std::string& line) {
  report(JournalKind::page_failed, line, {source_of_address(address), screen.monitor.connector});
}

std::unique_ptr<SaverScreen> open_saver_screen(const platform::Monitor& monitor,
                                               const SaverPages& pages, ScreenEvents events,
                                               const std::optional<std::string>& page) {
  auto made = std::make_unique<SaverScreen>();
  SaverScreen& screen = *made;
  screen.monitor = monitor;
  screen.pages = &pages;
  screen.events = std::move(events);
  if (page) {
    screen.current = open_page(screen, *page, !monitor.primary);
    if (*page == pages.selected) screen.current->recorded_as = pages.recorded_as;
  }
  return made;
}

std::unique_ptr<SaverScreen> open_hosted_screen(platform::ForeignWindow host,
                                                const SaverPages& pages) {
  auto made = std::make_unique<SaverScreen>();
  made->host = host;
  made->monitor.primary = true;
  made->pages = &pages;
  made->events = ScreenEvents{[] {}, [] {}};
  return made;
}

void show_default_saver(SaverScreen& screen) {
  const std::string address = screen.pages->fallback.value_or(std::string());
  if (!screen.current) {
    screen.current = open_page(screen, address, !screen.monitor.primary);
    screen.current->replaced = true;  // no second default after this one
    return;
  }
  ScreenPage& page = *screen.current;
  page.replaced = true;
  page.ready_deadline = {};
  // A rotation's page may have been zoomed; black until the saver draws.
  set_zoom(page.view, 100);
  set_base_colour(page.view, kBlack);
  if (!address.empty()) load(page, address);
}

void load_next_page(SaverScreen& screen, const PageRequest& request, IncomingEvents events) {
  screen.fade = {};
  retire(screen, std::move(screen.incoming));
  screen.incoming_events = std::move(events);
  // Quiet until it takes over.
  screen.incoming = open_page(screen, {}, true);
  screen.incoming->recorded_as = request.recorded_as;
  if (request.zoom != 100) set_zoom(screen.incoming->view, request.zoom);
  load(*screen.incoming, request.address);
}

void show_next_page(SaverScreen& screen) {
  if (!screen.incoming || !screen.incoming->ready || screen.incoming->taking_over) return;
  ScreenPage& next = *screen.incoming;
  next.taking_over = true;
  set_drawing(next.view, screen.seen);
  if (!screen.current || !screen.shown) {
    set_base_colour(next.view, kWhite);
    platform::set_window_alpha(next.window, 255);
    if (screen.monitor.primary) {
      set_muted(next.view, false);
      platform::give_keyboard_to(browser_controller(next.view));
    }
    finish_change(screen);
    return;
  }
  after_a_frame(next, [&screen] { start_fade(screen); });
}

void move_saver_screen(SaverScreen& screen, const platform::Monitor& monitor) {
  for (ScreenPage* page : {screen.current.get(), screen.incoming.get()}) {
    if (page == nullptr) continue;
    if (!(monitor.area == screen.monitor.area)) {
      platform::cover_monitor(page->window, monitor.area);
      set_size(page->view, monitor.area.width, monitor.area.height);
    }
  }
  if (screen.current && monitor.primary != screen.monitor.primary) {
    set_muted(screen.current->view, !monitor.primary);
  }
  screen.monitor = monitor;
}

void kill_page_processes(const SaverScreen& screen) {
  for (const ScreenPage* page : {screen.current.get(), screen.incoming.get()}) {
    if (page == nullptr) continue;
    try {
      kill_page_process(page->view);
    } catch (const WebViewError&) {
      // A view without a window has no page left to end.
    }
  }
  for (const auto& page : screen.retired) {
    try {
      kill_page_process(page->view);
    } catch (const WebViewError&) {
    }
  }
}

}  // namespace velune
