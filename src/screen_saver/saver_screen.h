// One window of the show mode: a web view over one monitor, transparent
// until its page is ready, whose page the default saver replaces when it
// fails (see page_fallback.h).
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "host/web_view_handle.h"
#include "platform/window_services.h"
#include "screen_saver/source_loading.h"

namespace velune {

// What a screen tells the run it belongs to.
struct ScreenEvents {
  std::function<void()> shown;  // it has turned visible, the first time
  std::function<void()> quit;   // its page asks to end the run
};

struct SaverScreen {
  platform::Monitor monitor;
  const SaverPages* pages = nullptr;  // the run's; outlives the screen
  ScreenEvents events;
  std::string page;       // the address it loaded last
  bool shown = false;     // visible: its page has been ready
  bool replaced = false;  // the default saver took its page's place
  // When its page's process last outgrew the memory ceiling.
  std::optional<std::chrono::steady_clock::time_point> outgrown_at;
  platform::Subscription ready_deadline;
  platform::NativeWindow window = nullptr;
  // Last, so it goes first: its handlers point at this screen.
  WebView view;
};

// Opens the window over the monitor and loads the selected page into it.
// Only the primary monitor's page plays sound, so a video is heard once.
std::unique_ptr<SaverScreen> open_saver_screen(const platform::Monitor& monitor,
                                               const SaverPages& pages, ScreenEvents events);

// Covers another monitor (or the same one, now primary or not) with the
// page that runs in it.
void move_saver_screen(SaverScreen& screen, const platform::Monitor& monitor);

}  // namespace velune
