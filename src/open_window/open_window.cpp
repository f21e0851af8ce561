#include "open_window/open_window.h"

#include "host/web_view_handle.h"
#include "host/website_data.h"
#include "open_window/window_size.h"
#include "platform/window_services.h"

namespace velune {

void run_open_window(std::string_view address) {
  keep_website_data();  // before the view: it takes the store it is made with
  const WebView view = create_web_view();
  const platform::Area monitor = platform::primary_monitor();
  const WindowSize size = open_window_size(monitor.width, monitor.height);
  platform::center_window(native_window(view), size.width, size.height, false);
  // The sign-in form takes typing at once, also where no window manager
  // gives the new window the keyboard.
  platform::give_keyboard_to(browser_controller(view));
  set_size(view, size.width, size.height);
  // Signing in needs no file: a page's script could otherwise save files of
  // its choosing into the home folder without a click, as the engine's
  // downloads go there unasked. Refused, as in the saver's windows.
  refuse_downloads(view);
  // The address names the window until the page names itself.
  set_title(view, address);
  follow_page_title(view);
  navigate(view, address);
  run(view);
}

}  // namespace velune
