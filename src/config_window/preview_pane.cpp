/*
 * Shows one page, or plays a rotation, in web views laid over part of the host view. `current` is
 * the page on show; `incoming` is the rotation's next one, loaded unseen during the turn. Once the
 * turn is over and the incoming page is ready, it fades in, becomes current, and a new turn
 * starts. A failing current page can give way to the default saver, a failing incoming one to the
 * next page. Replaced views go through `retire`, and the callbacks hold references to the pane, so
 * it must not move.
 */
#include "config_window/preview_pane.h"

#include <algorithm>

#include "assets/assets.h"
#include "screen_saver/page_choice.h"
#include "text/utf8.h"

namespace velune {

namespace {

// How often the fade between two of the rotation's pages steps on.
constexpr std::chrono::milliseconds kFadeStep{16};

std::optional<std::string_view> stored_bytes(std::string_view path) {
  const auto file = Assets::get(path);
  if (!file) return std::nullopt;
  return file->data;
}

// Where the pane's views are, in the host's view; nothing while no one can
// see them.
platform::Area shown_area(const PreviewPane& pane) {
  if (pane.area.empty() || pane.resting) return {};
  return platform::Area{pane.area.x, pane.area.y, pane.area.width, pane.area.height};
}

bool drawing(const PreviewPane& pane) {
  return pane.seen && !pane.resting && !pane.area.empty();
}

// Size, zoom and drawing all depend on the pane's state, so they are brought up to date together
// whenever its area or its resting changes.
void fit(const PreviewPane& pane, PaneView& page) {
  show_inside(page.view, *pane.host, shown_area(pane));
  set_zoom_factor(page.view, pane_zoom_factor(pane.area.width, pane.monitor.width, page.zoom));
  set_drawing(page.view, drawing(pane));
}

// Closes the page's view and ends its web process on the loop's next turn:
// it may be the page whose handler runs now.
void retire(PreviewPane& pane, std::unique_ptr<PaneView> page) {
  if (!page) return;
  page->deadline = {};
  pane.retired.push_back(std::move(page));
  if (pane.retire_soon) return;
  pane.retire_soon = platform::call_after(std::chrono::milliseconds{0}, [&pane] {
    run_as_handler([&pane] {
      // The views close when `closing` leaves scope, after the list and the timer handle are
      // cleared, so a later retirement schedules a turn of its own.
      auto closing = std::move(pane.retired);
      pane.retired.clear();
      pane.retire_soon = {};
    });
  });
}

void on_ready(PreviewPane& pane, PaneView& page);
void on_trouble(PreviewPane& pane, PaneView& page, PageTrouble trouble);

void load(PaneView& page, const std::string& address) {
  page.address = address;
  page.ready = false;
  navigate(page.view, address);
}

// A view over the pane, invisible until its page is ready (the pane's own
// black shows meanwhile, as the saver's screen is black), loading the address.
std::unique_ptr<PaneView> open_view(PreviewPane& pane, const std::string& address, int zoom) {
  // The callbacks below keep a reference to this page. It stays valid when the page turns from
  // incoming into current, as only the owning pointer moves.
  auto made = std::make_unique<PaneView>();
  PaneView& page = *made;
  page.zoom = zoom;
  page.view = create_web_view();
  set_base_colour(page.view, kBlack);
  // As the saver's page: kept inside its window, silent here.
  confine_page(page.view);
  set_muted(page.view, true);
  set_opacity(page.view, 0.0);
  fit(pane, page);
  bind_notice(page.view, "ready", [&pane, &page](const BindingCall&) { on_ready(pane, page); });
  // Input never reaches the pane's pages; a quit of theirs ends nothing.
  bind_notice(page.view, "quit", [](const BindingCall&) {});
  on_page_failure(page.view, [&pane, &page](PageFailure failure) {
    on_trouble(pane, page,
               failure == PageFailure::load_failed       ? PageTrouble::load_failed
               : failure == PageFailure::memory_exceeded ? PageTrouble::memory_exceeded
                                                         : PageTrouble::page_process_gone);
  });
  // Added before the page is loaded, as a startup script runs only in documents loaded after it.
  if (const auto guard = Assets::get("init.js")) {
    add_startup_script(page.view, utf8_lossy(guard->data));
  }
  load(page, address);
  // Catches a page that loads without failing but does not say "ready" in time; on_ready cancels
  // it.
  page.deadline = platform::call_after(kReadyBound, [&pane, &page] {
    run_as_handler([&pane, &page] { on_trouble(pane, page, PageTrouble::not_ready_in_time); });
  });
  return made;
}

// The default saver in the page's place, with the reason for the page.
void fall_back(PreviewPane& pane, PaneView& page, PageTrouble trouble) {
  const bool showing_default = pane.fallback && page.address == *pane.fallback;
  const TroubleResponse response = respond_to(trouble, showing_default, page.replaced);
  if (!response.load_default || !pane.fallback) return;
  page.replaced = true;
  // The deadline was the failed page's; left running, it would count against the default saver
  // loaded in the same view.
  page.deadline = {};
  if (response.end_process_first) kill_page_process(page.view);
  set_opacity(page.view, 0.0);
  set_zoom_factor(page.view, pane_zoom_factor(pane.area.width, pane.monitor.width, 100));
  // The default saver is shown at 100, and the new value is kept so that a later `fit` does not
  // bring back the failed page's zoom.
  page.zoom = 100;
  load(page, *pane.fallback);
  pane.notice(pane_notice(trouble));
}

std::optional<std::string> address_of(std::string_view uri) {
  return choose_page(uri, stored_bytes).address;
}

void open_current(PreviewPane& pane, const std::optional<std::string>& address, int zoom) {
  // The fade goes first, since its next step would work on the incoming page retired here.
  pane.fade = {};
  retire(pane, std::move(pane.incoming));
  retire(pane, std::move(pane.current));
  // An address that could not be resolved shows the default saver.
  pane.current = open_view(pane, address.value_or(pane.fallback.value_or(std::string())), zoom);
}

// --- the rotation played in the pane

void load_incoming(PreviewPane& pane);

// Loads the next page at the start of the turn, so it has the whole turn to get ready. If it is
// ready when the turn ends, the fade starts here; if not, `due` stays set and on_ready starts it.
void start_turn(PreviewPane& pane) {
  PanePlay& play = *pane.play;
  play.due = false;
  play.turn = platform::call_after(std::chrono::seconds{kPanePlaySeconds}, [&pane] {
    run_as_handler([&pane] {
      if (!pane.play) return;
      pane.play->due = true;
      if (pane.incoming && pane.incoming->ready) {
        pane.fade_start = std::chrono::steady_clock::now();
        on_ready(pane, *pane.incoming);
      }
    });
  });
  load_incoming(pane);
}

void load_incoming(PreviewPane& pane) {
  PanePlay& play = *pane.play;
  // With a single page the view already loaded will do; there is no other to move on to.
  if (play.rotation.pages.size() < 2 && pane.incoming) return;
  RotationCursor next = play.cursor;
  advance(next, play.rotation, play.random);
  // The cursor moves when a page is tried, not when it is shown, so a retry after a failure goes
  // on to the page after the failed one.
  play.cursor = next;
  const std::size_t index = page_at(next);
  retire(pane, std::move(pane.incoming));
  pane.incoming = open_view(pane, play.addresses[index].value_or(std::string()),
                            play.rotation.pages[index].zoom);
}

// The old page is retired before the incoming one takes its place, which leaves `incoming` empty
// for start_turn to fill.
void finish_fade(PreviewPane& pane) {
  pane.fade = {};
  retire(pane, std::move(pane.current));
  pane.current = std::move(pane.incoming);
  set_opacity(pane.current->view, 1.0);
  start_turn(pane);
}

// The next page rises over the current one in the saver's fade time.
void fade_step(PreviewPane& pane) {
  if (!pane.incoming) return;
  // Measured by the clock rather than by counting steps, so late timer calls do not lengthen the
  // fade: halfway through the fade time the opacity is 0.5, however many steps ran.
  const double progress =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - pane.fade_start) /
      std::chrono::duration<double>(kFadeTime);
  if (progress >= 1.0) {
    finish_fade(pane);
    return;
  }
  set_opacity(pane.incoming->view, std::max(0.0, progress));
  pane.fade =
      platform::call_after(kFadeStep, [&pane] { run_as_handler([&pane] { fade_step(pane); }); });
}

// The page on show is left alone. When no further try is made, `incoming` stays empty and the end
// of the turn has nothing to fade to.
void on_incoming_failed(PreviewPane& pane) {
  PanePlay& play = *pane.play;
  ++play.failures_in_a_row;
  retire(pane, std::move(pane.incoming));
  if (after_failure(play.failures_in_a_row, play.rotation.pages.size(), true) ==
      AfterFailure::try_next) {
    load_incoming(pane);
  }
}

// --- what the pages tell

void on_ready(PreviewPane& pane, PaneView& page) {
  page.deadline = {};
  page.ready = true;
  if (&page == pane.current.get()) {
    set_opacity(page.view, 1.0);
    // A replaced page is the default saver, and the notice saying why must outlast its getting
    // ready.
    if (!page.replaced) pane.notice("");
    // The first page to get ready starts the rotation; a later "ready" from it finds the turn set
    // and does not start it over.
    if (pane.play && !pane.play->turn) start_turn(pane);
    return;
  }
  // An incoming page that is early stays invisible until its turn is due. A retired page may still
  // report, and is ignored.
  if (&page != pane.incoming.get() || !pane.play) return;
  pane.play->failures_in_a_row = 0;
  // A second "ready" during the fade must not start it again.
  if (pane.play->due && !pane.fade) {
    pane.fade_start = std::chrono::steady_clock::now();
    fade_step(pane);
  }
}

void on_trouble(PreviewPane& pane, PaneView& page, PageTrouble trouble) {
  if (&page == pane.incoming.get()) {
    on_incoming_failed(pane);
    return;
  }
  if (&page == pane.current.get()) fall_back(pane, page, trouble);
}

}  // namespace

std::unique_ptr<PreviewPane> open_preview_pane(const WebView& host, platform::Area monitor,
                                               PaneNotice notice) {
  auto made = std::make_unique<PreviewPane>();
  // Only the address is kept, so the host view must outlive the pane.
  made->host = &host;
  made->monitor = monitor;
  made->notice = std::move(notice);
  made->fallback = choose_default_page(stored_bytes).address;
  return made;
}

void place_preview_pane(PreviewPane& pane, PaneArea area) {
  if (pane.area == area) return;
  pane.area = area;
  for (PaneView* page : {pane.current.get(), pane.incoming.get()}) {
    if (page != nullptr) fit(pane, *page);
  }
}

void show_in_pane(PreviewPane& pane, const PanePage& page) {
  // The same page is not loaded again while it is on show; reload_pane is the way to force that.
  if (!pane.play && pane.showing == page && pane.current) return;
  pane.play.reset();
  pane.showing = page;
  pane.notice("");
  open_current(pane, address_of(page.uri), page.zoom);
}

void play_in_pane(PreviewPane& pane, const Rotation& rotation) {
  // An empty rotation leaves the pane as it is.
  if (rotation.pages.empty()) return;
  pane.showing.reset();
  pane.notice("");
  PanePlay play;
  play.rotation = played_in_pane(rotation);
  for (const RotationPage& page : play.rotation.pages)
    play.addresses.push_back(address_of(page.uri));
  play.random.seed(std::random_device{}());
  play.cursor = start_cursor(play.rotation, 0, play.random);
  // Set only once the new play is complete: on a reload `rotation` belongs to the old play, which
  // this overwrites.
  pane.play = std::move(play);
  const std::size_t first = page_at(pane.play->cursor);
  open_current(pane, pane.play->addresses[first], pane.play->rotation.pages[first].zoom);
}

void reload_pane(PreviewPane& pane) {
  if (pane.play) {
    play_in_pane(pane, pane.play->rotation);
  } else if (pane.showing) {
    pane.notice("");
    open_current(pane, address_of(pane.showing->uri), pane.showing->zoom);
  }
}

// Being unseen stops the drawing but keeps the views' places; resting also takes their area away,
// hence the full `fit` there.
void set_pane_seen(PreviewPane& pane, bool seen) {
  pane.seen = seen;
  for (PaneView* page : {pane.current.get(), pane.incoming.get()}) {
    if (page != nullptr) set_drawing(page->view, drawing(pane));
  }
}

void set_pane_resting(PreviewPane& pane, bool resting) {
  pane.resting = resting;
  for (PaneView* page : {pane.current.get(), pane.incoming.get()}) {
    if (page != nullptr) fit(pane, *page);
  }
}

// Retired views count too, as their processes run until the next loop turn. Errors are caught for
// each view, so one without a window does not keep the others from being ended.
void kill_pane_processes(const PreviewPane& pane) {
  const auto end = [](const PaneView* page) {
    if (page == nullptr) return;
    try {
      kill_page_process(page->view);
    } catch (const WebViewError&) {
      // A view whose window is gone has no page left to end.
    }
  };
  end(pane.current.get());
  end(pane.incoming.get());
  for (const auto& page : pane.retired) end(page.get());
}

}  // namespace velune
