// The live preview beside the configuration page's list: the chosen page as
// the screen saver shows it (the saver's website data and confinement, its
// input guard, the default saver in place of a page that is not ready in
// time or fails), muted and taking no input, laid out at the primary
// monitor's size and scaled down into the page's pane; or the unsaved
// rotation played there, a few seconds a page, with the saver's fade.
//
// It lives in the window's own process, on both display systems: its views
// are drawn over the configuration page by the web-view layer
// (show_inside), and go with the window.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "config_window/preview_rules.h"
#include "host/web_view_handle.h"
#include "platform/window_services.h"
#include "screen_saver/rotation_order.h"
#include "settings/rotation.h"

namespace velune {

// One page in the pane, with a web view and web process of its own.
struct PaneView {
  std::string address;    // what it loaded last
  int zoom = 100;         // the page's own zoom, percent
  bool ready = false;     // its page has called ready
  bool replaced = false;  // the default saver took its page's place
  platform::Subscription deadline;
  // Last, so it goes first: its handlers point at this and at the pane.
  WebView view;
};

// The rotation as the pane plays it.
struct PanePlay {
  Rotation rotation;
  std::vector<std::optional<std::string>> addresses;  // nothing: cannot be loaded
  std::mt19937 random;
  RotationCursor cursor;
  std::size_t failures_in_a_row = 0;
  bool due = false;  // the current page's time is up
  platform::Subscription turn;
};

// Tells the page why the default saver shows in the pane ("" once a page of
// its own shows again).
using PaneNotice = std::function<void(std::string_view notice)>;

struct PreviewPane {
  const WebView* host = nullptr;  // the configuration window's; outlives the pane
  platform::Area monitor;         // the primary monitor's
  PaneNotice notice;
  std::optional<std::string> fallback;  // the default saver's address
  PaneArea area;                        // where the page has the pane
  bool seen = true;                     // somebody can see the window
  bool resting = false;                 // a full-screen preview covers it
  std::optional<PanePage> showing;      // the page asked for; nothing while playing
  std::optional<PanePlay> play;
  std::chrono::steady_clock::time_point fade_start;
  platform::Subscription fade;
  std::vector<std::unique_ptr<PaneView>> retired;  // closed on the loop's next turn
  platform::Subscription retire_soon;
  // Last, so they go first.
  std::unique_ptr<PaneView> current;
  std::unique_ptr<PaneView> incoming;  // the rotation's next page, loading or waiting
};

// The pane over the host's page, showing nothing until asked. Its views keep
// the screen saver's website data, so the mode calls it after its own
// window's view is made.
std::unique_ptr<PreviewPane> open_preview_pane(const WebView& host, platform::Area monitor,
                                               PaneNotice notice);

// Where the page has the pane now (empty: nowhere, it draws nothing).
void place_preview_pane(PreviewPane& pane, PaneArea area);

// Shows the page (an empty address: the default saver) at its zoom; the same
// page again changes nothing.
void show_in_pane(PreviewPane& pane, const PanePage& page);

// Plays the rotation in the pane (see played_in_pane), from its first page.
void play_in_pane(PreviewPane& pane, const Rotation& rotation);

// Loads what the pane shows afresh, in views made now, which see the
// website data as it is now (a sign-in made meanwhile in another window).
void reload_pane(PreviewPane& pane);

// Whether anybody can see the window (covered, minimised, screens off), and
// whether a full-screen preview covers it: either way the pane draws nothing.
void set_pane_seen(PreviewPane& pane, bool seen);
void set_pane_resting(PreviewPane& pane, bool resting);

// Ends the pane's web processes at once, hung or not; for a program about to
// end without destroying its views.
void kill_pane_processes(const PreviewPane& pane);

}  // namespace velune
