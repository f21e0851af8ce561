// The configuration window of the real program on an X session of the
// test's (its own display, or a nested one), with the sign-in suite's
// users, pages and loopback server: found on the screen, looked at in
// screenshots, used with the pointer.
#pragma once

#include <map>
#include <string>
#include <thread>

#include "screen_saver/nested_display.h"
#include "sign_in/support.h"

namespace velune::e2e {

inline constexpr const char* kConfigTitle = "Velune Configuration";
inline constexpr int kWindowWidth = 900;
inline constexpr int kWindowHeight = 560;
// The pane's box, in window coordinates, and a spot inside it; the line
// under it; the footer's Preview, Cancel and Save and close.
inline constexpr int kPaneX = 484;
inline constexpr int kPaneY = 108;
inline constexpr int kPaneWidth = 396;  // its height has the monitor's proportions
inline constexpr int kPaneMiddleX = kPaneX + kPaneWidth / 2;
inline constexpr int kPaneMiddleY = kPaneY + 100;
inline constexpr int kPreviewX = 68;
inline constexpr int kCancelX = 677;
inline constexpr int kSaveX = 808;
inline constexpr int kFooterY = 524;
// The list's entries: the first 143 pixels down, 70 apart; in each, its
// picture's middle, its name's line, its buttons (Edit, Remove, the menu's
// "...") at the list's right edge.
inline constexpr int kFirstRowY = 143;
inline constexpr int kRowHeight = 70;
inline constexpr int kFirstCustomRowY = kFirstRowY + kRowHeight;
inline constexpr int kPictureX = 108;
inline constexpr int kRowTextX = 168;
inline constexpr int kEditX = 388;
inline constexpr int kMenuX = 444;
inline constexpr int row_y(int row) {
  return kFirstRowY + kRowHeight * row;
}
// Under the list: Import..., Export..., Website data...
inline constexpr int kToolsY = 487;
inline constexpr int kImportX = 66;
inline constexpr int kExportX = 165;
inline constexpr int kWebsiteDataX = 290;

class ConfigOnSessionTest : public SignInTest {
 protected:
  // Starts "/c" on the session and waits for its page; the primary monitor
  // is the first head of a nested display.
  void open_window(const XSession& on, std::map<std::string, std::string> environment = {}) {
    session = &on;
    start(ProcessSpec{VELUNE_PROGRAM, {"/c"}, environment});
    const pid_t pid = velune->pid();
    const auto found = on.wait_for_window([pid](const WindowInfo& info) {
      return info.pid == pid && info.viewable && info.title == kConfigTitle;
    });
    ASSERT_TRUE(found) << "no configuration window\n" << log();
    window = *found;
    const Rgb brand_blue{0x0F, 0x6C, 0xBD};
    ASSERT_TRUE(wait_until([&] {
      return is_near(window_shot().pixel(kSaveX - 64, kFooterY), brand_blue, 3);
    })) << "the page never drew\n"
        << log();
    const bool nested = environment.contains("DISPLAY");
    const int width = nested ? kTwoHeads[0].width : on.screen_width();
    const int height = nested ? kTwoHeads[0].height : on.screen_height();
    pane_height = (kPaneWidth * height + width / 2) / width;
  }

  Image window_shot() const {
    return capture(*session, window.root_x, window.root_y, window.width, window.height);
  }
  Rgb pane_colour() const { return window_shot().pixel(kPaneMiddleX, kPaneMiddleY); }
  bool wait_for_pane(Rgb colour, milliseconds timeout = kStartupTimeout) const {
    return wait_until([&] { return is_near(pane_colour(), colour, 3); }, timeout);
  }
  void click_window(int x_in_window, int y_in_window) const {
    session->move_pointer_to(window.root_x + x_in_window, window.root_y + y_in_window);
    std::this_thread::sleep_for(milliseconds{150});
    session->click();
  }
  // The pointer where nothing reacts (the page's padding left of the list).
  void rest_pointer() const {
    session->move_pointer_to(window.root_x + 8, window.root_y + kWindowHeight / 2);
    std::this_thread::sleep_for(milliseconds{100});
  }

  const XSession* session = nullptr;
  WindowInfo window;
  int pane_height = 0;
};

}  // namespace velune::e2e
