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

// What became of a page loaded off screen: nothing when it is ready, else
// why it failed.
using PageLoaded = std::function<void(std::optional<PageTrouble>)>;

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
  PageLoaded incoming_loaded;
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

// The default saver in a window of its own, now, in place of whatever the
// screen shows or loads (when every page failed).
void show_default_saver(SaverScreen& screen);

// Loads the page off screen, in a window of its own over the monitor, in
// place of any other page loading there, and tells `loaded` once it has
// called ready (it then waits, drawing nothing, for show_next_page) or has
// failed (not loaded, not ready within kReadyBound, its process gone: the
// screen then shows what it showed).
void load_next_page(SaverScreen& screen, const PageRequest& request, PageLoaded loaded);

// The page loaded off screen, ready, takes over: it fades in over the
// current one (kFadeTime), whose sound stops as the fade starts and whose
// window and web process end once it is over; then `shown` is called with
// nothing. On a screen that shows nothing yet it simply shows. Should it
// fail before it has taken over, `shown` is told why, and what showed stays.
void show_next_page(SaverScreen& screen, PageLoaded shown);

// Replaces the screen's page with a fresh one at the address, loaded off
// screen and shown once ready; `done` tells how it went (nothing: shown).
void replace_screen_page(SaverScreen& screen, const PageRequest& request, PageLoaded done);

// Covers another monitor (or the same one, now primary or not) with the
// pages that run in it.
void move_saver_screen(SaverScreen& screen, const platform::Monitor& monitor);

// Ends the web processes of the screen's pages at once, hung or not; for a
// program about to end without destroying its views.
void kill_page_processes(const SaverScreen& screen);

}  // namespace velune
