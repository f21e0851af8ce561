// One screen of the show mode: a window over one monitor showing a page,
// transparent until its page is ready, whose page the default saver
// replaces when it fails (see page_fallback.h). Another page can take over
// the screen without a bad frame: it loads off screen in a window and web
// view of its own over the same monitor and fades in once it is ready.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/web_view_handle.h"
#include "platform/window_services.h"
#include "screen_saver/page_fallback.h"
#include "screen_saver/source_loading.h"
#include "settings/page_health.h"

namespace velune {

// What a screen tells the run it belongs to.
struct ScreenEvents {
  std::function<void()> shown;  // it has turned visible, the first time
  std::function<void()> quit;   // its page asks to end the run
  // How a page fared, as it is decided, for the run to record (nothing:
  // not recorded).
  std::function<void(PageOutcome)> fared = {};
  // A page (at that address) has taken the screen; may be empty.
  std::function<void(const std::string& address)> page_shown{};
};

// One page over the screen, with a window and a web process of its own.
struct ScreenPage {
  std::string address;       // what it loaded last
  std::string recorded_as;   // the address its fate is recorded under; empty: none
  std::string told_address;  // what the run was told this page shows
  std::chrono::steady_clock::time_point loading_since;  // of its last load
  bool ready_recorded = false;                          // its last load's ready is recorded
  bool ready = false;                                   // its page has called ready
  bool replaced = false;                                // the default saver took its page's place
  bool seen = true;                                     // its window can be seen, as last reported
  bool taking_over = false;                             // off screen no longer: it is to show
  platform::Subscription ready_deadline;
  // Waiting for the page to have drawn a frame (see show_next_page).
  std::function<void()> painted;
  platform::Subscription painted_deadline;
  platform::NativeWindow window = nullptr;
  // Last, so it goes first: its handlers point at this page and its screen.
  WebView view;
};

// A page for a screen, as the rotation gives it.
struct PageRequest {
  std::string address;
  int zoom = 100;                // percent
  std::string recorded_as = {};  // the address its fate is recorded under; empty: none
};

// What becomes of a page loaded off screen (load_next_page), told to the
// one that loaded it. Once it has failed or been shown, nothing more.
struct IncomingEvents {
  // It has called ready and waits, drawing nothing, for show_next_page.
  std::function<void()> ready;
  // It failed before it had taken over, at any moment: while loading,
  // while waiting after ready, or while fading in (not loaded, not ready
  // within kReadyBound, its process gone or grown past the memory ceiling).
  // It is closed, and what showed stays.
  std::function<void(PageTrouble)> failed;
  // It has taken over: it alone is on screen.
  std::function<void()> shown;
};

struct SaverScreen {
  platform::Monitor monitor;
  // A host's window the pages draw into (a preview), instead of covering
  // the monitor; how embedding the last page's window went.
  std::optional<platform::ForeignWindow> host;
  platform::Embedding embedding = platform::Embedding::done;
  const SaverPages* pages = nullptr;  // the run's; outlives the screen
  ScreenEvents events;
  bool shown = false;  // a page of it has been visible
  bool seen = true;    // somebody can see its page (not covered, screens on)
  // Called when `seen` changes.
  std::function<void()> seen_changed;
  // When its page's process last outgrew the memory ceiling.
  std::optional<std::chrono::steady_clock::time_point> outgrown_at;
  // Set by a rotation: told when the page on screen fails (any kind; the
  // default saver aside, which the screen looks after itself), instead of
  // the screen replacing that page on its own.
  std::function<void(PageTrouble)> shown_page_failed;
  IncomingEvents incoming_events;
  platform::Subscription fade;
  std::vector<std::unique_ptr<ScreenPage>> retired;  // closed on the loop's next turn
  platform::Subscription retire_soon;
  // Last, so they go first.
  std::unique_ptr<ScreenPage> current;   // on screen, or the first page until it is ready
  std::unique_ptr<ScreenPage> incoming;  // loading or waiting off screen
};

// Opens the window over the monitor and loads the page into it (nothing
// loads no page). Only the primary monitor's page plays sound, so a video
// is heard once.
std::unique_ptr<SaverScreen> open_saver_screen(const platform::Monitor& monitor,
                                               const SaverPages& pages, ScreenEvents events,
                                               const std::optional<std::string>& page);

// A screen inside the host's window, as large as its client area, for a
// preview: its pages play sound and get the keyboard, and input over them
// is the host's business.
std::unique_ptr<SaverScreen> open_hosted_screen(platform::ForeignWindow host,
                                                const SaverPages& pages);

// The default saver takes the place of what the screen shows, in the same
// window: it stays, drawing black until the saver has drawn, so nothing
// closes before its replacement is there. On a screen without a window yet,
// in a window of its own. A page loading off screen goes on loading.
void show_default_saver(SaverScreen& screen);

// Loads the page off screen, in a window of its own over the monitor, in
// place of any other page loading there (whose events then say nothing
// more), and tells `events` what becomes of it.
void load_next_page(SaverScreen& screen, const PageRequest& request, IncomingEvents events);

// The page loaded off screen, ready, takes over: it fades in over the
// current one (kFadeTime), whose sound stops as the fade starts and whose
// window and web process end once it is over; then its `shown` is told.
// On a screen that shows nothing yet it simply shows. Should it fail
// before it has taken over, its `failed` is told, and what showed stays.
void show_next_page(SaverScreen& screen);

// A page's trouble (at that address; empty for none), on the error stream
// and in the journal, with the screen's connector.
void report_page_trouble(const SaverScreen& screen, std::string_view address,
                         const std::string& line);

// Covers another monitor (or the same one, now primary or not) with the
// pages that run in it.
void move_saver_screen(SaverScreen& screen, const platform::Monitor& monitor);

// Ends the web processes of the screen's pages at once, hung or not; for a
// program about to end without destroying its views.
void kill_page_processes(const SaverScreen& screen);

}  // namespace velune
