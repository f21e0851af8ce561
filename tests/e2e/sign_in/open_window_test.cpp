// "velune --open <address>": the page in an ordinary window, decorated,
// resizable, about 1280 x 800 and titled after its page, with nothing of the
// screen saver's ways: input reaches the page and never ends the run, the
// window is never transparent, and closing it ends the run with status 0.
// Without one address that is UTF-8 text it says why and ends with status
// 2 before any window.
#include <algorithm>

#include "open_window/window_size.h"
#include "sign_in/support.h"
#include "sign_in/x11_focus.h"

namespace velune::e2e {
namespace {

bool has_state(const WindowInfo& window, const std::string& state) {
  return std::find(window.net_wm_state.begin(), window.net_wm_state.end(), state) !=
         window.net_wm_state.end();
}

class OpenWindowTest : public SignInTest {
 protected:
  std::optional<WindowInfo> wait_for_own_window() const {
    const pid_t pid = velune->pid();
    return x->wait_for_window(
        [pid](const WindowInfo& info) { return info.pid == pid && info.viewable; });
  }
};

TEST_F(OpenWindowTest, ShowsThePageInAnOrdinaryWindowWhereInputNeverEndsIt) {
  // The keyboard is where the command was typed, say a terminal's window:
  // the new window must take it (no window manager here gives it).
  const PlainWindow terminal(*x, 0, 0, 200, 100, 0x202020, "terminal");
  give_focus_to(*x, terminal.id());
  x->move_pointer_to(600, 400);
  // A local page by its path, as the configuration window stores a chosen
  // file and the screen saver loads it.
  const std::filesystem::path page = status_page("Status page \xC3\xA9t\xC3\xA9.html");
  start_velune({"--open", page.string()});
  const auto window = wait_for_window_titled("status page");
  ASSERT_TRUE(window) << log();

  const WindowSize expected = open_window_size(x->screen_width(), x->screen_height());
  EXPECT_EQ(window->width, expected.width);
  EXPECT_EQ(window->height, expected.height);
  EXPECT_FALSE(window->override_redirect);
  EXPECT_NE(window->motif_decorated, std::optional<bool>(false)) << "asks for no decorations";
  EXPECT_FALSE(has_state(*window, "_NET_WM_STATE_FULLSCREEN"));
  EXPECT_FALSE(has_state(*window, "_NET_WM_STATE_ABOVE"));
  // Opaque from the start: the page itself shows, not what is behind.
  const Point page_at{window->root_x, window->root_y};
  EXPECT_TRUE(wait_for_pixel(page_at.x + window->width / 2, page_at.y + window->height / 2,
                             kStatusPageBlue, kStartupTimeout))
      << log();
  save_png(capture_screen(*x), "open-window-status-page");
  // Past the screen saver's arming delay, so that its guard would end it.
  ASSERT_TRUE(still_running_after(milliseconds{1000})) << log();

  // Each input reaches the page, and the run goes on.
  const Step steps[] = {
      {Input::move, page_at.x + 300, page_at.y + 300},
      {Input::click, page_at.x + 300, page_at.y + 300},
      {Input::key},
      {Input::move, page_at.x + 700, page_at.y + 500},
  };
  for (const Step& step : steps) {
    perform(*x, step);
    expect_seen(step, false, page_at);
    ASSERT_TRUE(still_running_after(milliseconds{700})) << log();
  }
  save_png(capture_screen(*x), "open-window-after-input");

  x->request_close(window->id);
  EXPECT_EQ(velune->wait_for_exit(), exited_with(0)) << log();
  expect_no_webkit_left();
}

// Titled after the page, and after the page's new title when it changes;
// the address while the page has no title.
TEST_F(OpenWindowTest, TheTitleFollowsThePage) {
  server.serve("/changing", "text/html; charset=utf-8",
               "<!doctype html><title>Before</title><body style=\"height:100vh\" "
               "onclick=\"document.title = 'After \\u00e9t\\u00e9'\">click me</body>");
  server.serve("/untitled", "text/plain", "no title here");

  start_velune({"--open", server.address("/changing")});
  const auto window = wait_for_window_titled("Before");
  ASSERT_TRUE(window) << log();
  x->move_pointer_to(window->root_x + 100, window->root_y + 100);
  EXPECT_TRUE(wait_until([&] {
    x->click(1);
    return x->wait_for_info(
        window->id, [](const WindowInfo& now) { return now.title == "After \xC3\xA9t\xC3\xA9"; },
        milliseconds{500});
  })) << "the title stayed "
      << x->info(window->id).value_or(WindowInfo{}).title;
  velune.reset();

  start_velune({"--open", server.address("/untitled")});
  ASSERT_TRUE(server.wait_for_request("/untitled")) << log();
  EXPECT_TRUE(wait_for_window_titled(server.address("/untitled"))) << log();
}

TEST_F(OpenWindowTest, WithoutOneUtf8AddressItSaysWhyAndEndsWithStatus2) {
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    const char* says;
  };
  const Case cases[] = {
      {"no address", {"--open"}, "velune: --open needs the address of a page"},
      {"empty address", {"--open", ""}, "velune: --open needs the address of a page"},
      {"two addresses",
       {"--open", "/home/me/My", "Board.html"},
       "velune: --open takes one address"},
      {"not UTF-8",
       {"--open", "http://127.0.0.1/caf\xE9"},
       "velune: the address after --open is not valid UTF-8"},
  };
  for (const Case& item : cases) {
    SCOPED_TRACE(item.name);
    start_velune(item.arguments);
    EXPECT_TRUE(ends_without_a_window());
    EXPECT_EQ(velune->wait_for_exit(milliseconds{0}), exited_with(2)) << log();
    EXPECT_EQ(velune->standard_error().rfind(item.says, 0), 0u) << log();
    EXPECT_EQ(velune->standard_output(), "");
    velune.reset();
  }
}

}  // namespace
}  // namespace velune::e2e
