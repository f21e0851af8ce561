// The list's rows in the real program: a custom entry's picture, taken off
// screen, shows on its row and is used again on the next start without
// loading its page; a run's failures (a page on a closed port, one sent to
// another host) are marked on their rows, and the one sent away offers
// "Sign in..." there; "Sign in..." in a row's menu opens the sign-in window
// on its address beside a window that stays usable, and once it closes the
// pane shows the page signed in. Nothing is left running after the window.
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <thread>

#include "config_window/window_on_session.h"
#include "settings/page_health_json.h"
#include "text/escape.h"

namespace velune::e2e {
namespace {

namespace fs = std::filesystem;

constexpr Rgb kPlum{0x8E, 0x45, 0x85};
constexpr Rgb kWarningOrange{0xBC, 0x4B, 0x09};  // the light theme's warning colour
constexpr Rgb kSelectedGrey{0xEB, 0xEB, 0xEB};

std::size_t pixels_near(const Image& image, const Box& area, Rgb colour, int tolerance) {
  std::size_t count = 0;
  for (int y = area.y; y <= area.bottom(); ++y) {
    for (int x = area.x; x <= area.right(); ++x) {
      if (is_near(image.pixel(x, y), colour, tolerance)) ++count;
    }
  }
  return count;
}

class ListRowsTest : public ConfigOnSessionTest {
 protected:
  // The folders a run keeps between starts: its state (the page-health
  // record), cache (the pictures) and data (the sign-ins), shared by every
  // run of the test.
  std::map<std::string, std::string> kept_folders() const {
    return {{"XDG_STATE_HOME", (files.path() / "state").string()},
            {"XDG_CACHE_HOME", (files.path() / "cache").string()},
            {"XDG_DATA_HOME", (files.path() / "data").string()}};
  }
  fs::path pictures_folder() const { return files.path() / "cache/velune/thumbnails"; }

  void list(const std::vector<std::pair<std::string, std::string>>& sources,
            const std::string& selected = "") const {
    std::string text = "{\"custom_sources\":[";
    for (const auto& [name, uri] : sources) {
      if (text.back() != '[') text += ',';
      text += "{\"uri\":" + json_string(uri) + ",\"name\":" + json_string(name) + "}";
    }
    files.write("config/velune/config.json",
                text + "],\"selected_uri\":" + json_string(selected) + "}");
  }

  Rgb picture_of(int row) const { return window_shot().pixel(kPictureX, row_y(row)); }
  bool row_marked(const Image& image, int row) const {
    return pixels_near(image, Box{kRowTextX, row_y(row) - 18, 230, 20}, kWarningOrange, 40) > 6;
  }
  // The bordered "Sign in..." button left of a row's Edit button: its right
  // border, a line down the column just left of the gap before Edit.
  bool row_offers_sign_in(const Image& image, int row) const {
    const Box border{kEditX - 17, row_y(row) - 10, 1, 20};
    return pixels_unlike(image, border, image.pixel(300, row_y(row) - 30), 30) > 15;
  }

  // A window of a process the configuration window started, titled so.
  std::optional<WindowInfo> wait_for_child_window(const std::string& title) const {
    const pid_t parent = velune->pid();
    return x->wait_for_window([&](const WindowInfo& info) {
      if (info.title != title || !info.viewable) return false;
      const auto children = live_descendants(parent);
      return std::any_of(children.begin(), children.end(),
                         [&](const ProcessEntry& entry) { return entry.pid == info.pid; });
    });
  }
};

TEST_F(ListRowsTest, ACustomEntrysPictureShowsAndIsUsedAgainOnTheNextStart) {
  server.serve("/plum.html", "text/html",
               "<!doctype html><body style='margin:0;background:rgb(142,69,133)'></body>");
  // Not selected: only the taking of its picture loads the page.
  list({{"Plum", server.address("/plum.html")}});
  open_window(*x, kept_folders());
  const bool shown = wait_until([&] { return is_near(picture_of(1), kPlum, 3); });
  save_png(window_shot(), "config-window-picture");
  ASSERT_TRUE(shown) << "the row shows " << describe(picture_of(1)) << "\n" << log();
  // The built-in saver's own picture: its black screen.
  EXPECT_LT(picture_of(0).red + picture_of(0).green + picture_of(0).blue, 60);
  x->request_close(window.id);
  ASSERT_EQ(velune->wait_for_exit(), exited_with(0)) << log();

  std::vector<fs::path> pictures;
  for (const auto& entry : fs::directory_iterator(pictures_folder())) {
    if (entry.path().extension() == ".png") pictures.push_back(entry.path());
  }
  ASSERT_EQ(pictures.size(), 1U);
  struct stat folder {};
  ASSERT_EQ(stat(pictures_folder().c_str(), &folder), 0);
  EXPECT_EQ(folder.st_mode & 0777, 0700U);
  const auto taken = fs::last_write_time(pictures[0]);

  server.forget_requests();
  open_window(*x, kept_folders());
  EXPECT_TRUE(wait_until([&] { return is_near(picture_of(1), kPlum, 3); })) << log();
  std::this_thread::sleep_for(
      milliseconds{2000});  // a taking, had one started, would load the page by now
  const auto asked = server.requests();
  EXPECT_EQ(std::count(asked.begin(), asked.end(), "/plum.html"), 0)
      << "the fresh picture was taken again";
  EXPECT_EQ(fs::last_write_time(pictures[0]), taken);
  x->request_close(window.id);
  EXPECT_EQ(velune->wait_for_exit(), exited_with(0)) << log();
  expect_no_process_left();
}

TEST_F(ListRowsTest, ARunsFailuresAreMarkedAndAPageSentAwayOffersSignInOnItsRow) {
  const std::string closed = "http://127.0.0.1:" + std::to_string(closed_port()) + "/board";
  const std::string sent_away = page_sent_to_another_host();
  write_rotation({closed, sent_away}, 2);
  start(ProcessSpec{VELUNE_PROGRAM, {"/s"}, kept_folders()});
  const fs::path record = files.path() / "state/velune/page-health.json";
  ASSERT_TRUE(wait_until([&] {
    const auto health = read_page_health(read_text_file(record)).value_or(PageHealth{});
    return health.pages.size() == 2;
  })) << log();
  ASSERT_TRUE(still_running_after(milliseconds{1000})) << log();
  x->key_tap("a");
  ASSERT_EQ(velune->wait_for_exit(kShortTimeout), exited_with(0)) << log();

  list({{"Closed", closed}, {"Board", sent_away}});
  open_window(*x, kept_folders());
  rest_pointer();
  const bool marked = wait_until([&] {
    const Image now = window_shot();
    return row_marked(now, 1) && row_marked(now, 2);
  });
  const Image image = window_shot();
  save_png(image, "config-window-marks");
  ASSERT_TRUE(marked) << log();
  EXPECT_FALSE(row_marked(image, 0)) << "the built-in saver never failed";
  EXPECT_FALSE(row_offers_sign_in(image, 1)) << "a page not loaded has nothing to sign in to";
  ASSERT_TRUE(row_offers_sign_in(image, 2));

  click_window(320, row_y(2));
  const auto sign_in = wait_for_child_window("Sign in");
  ASSERT_TRUE(sign_in) << "no sign-in window on the page it was sent to\n" << log();
  x->request_close(sign_in->id);
  x->request_close(window.id);
  EXPECT_EQ(velune->wait_for_exit(), exited_with(0)) << log();
  expect_no_process_left();
}

TEST_F(ListRowsTest, SignInOpensTheSignInWindowOnTheAddressAndThePaneShowsItSignedInAfter) {
  // A board that sends a visitor without its cookie to a sign-in page,
  // where a click signs in.
  server.serve("/board", [](const HttpRequest& request) {
    if (request.header("Cookie").value_or("").find(kSessionCookie) != std::string::npos) {
      return HttpReply{"text/html",
                       "<!doctype html><title>board</title>"
                       "<body style='margin:0;background:#2e8b57'></body>",
                       {}};
    }
    return HttpReply{"text/html", "", {"Location: /sign-in"}, "302 Found"};
  });
  server.serve("/sign-in", "text/html",
               "<!doctype html><title>Sign in to the board</title>"
               "<body style='margin:0;background:#8b1a1a'>"
               "<a href='/signed-in' style='display:block;height:100vh'></a></body>");
  server.serve("/signed-in", [](const HttpRequest&) {
    return HttpReply{"text/html",
                     "",
                     {std::string("Set-Cookie: ") + kSessionCookie + "; Path=/; Max-Age=86400",
                      "Location: /board"},
                     "302 Found"};
  });
  const std::string board = server.address("/board");
  list({{"Board", board}}, board);
  open_window(*x, kept_folders());
  ASSERT_TRUE(wait_for_pane(kSignedOutRed)) << "the pane shows " << describe(pane_colour());

  // "..." on the entry, then its first item, "Sign in...".
  click_window(kMenuX, row_y(1));
  std::this_thread::sleep_for(milliseconds{500});
  x->key_tap("Return");
  const auto sign_in = wait_for_child_window("Sign in to the board");
  ASSERT_TRUE(sign_in) << "no sign-in window on the entry's address\n" << log();
  save_png(capture_screen(*x), "config-window-sign-in");
  // Moved aside, as a person would: there is no window manager here, and
  // the sign-in window is as large as the screen.
  x->move_resize(sign_in->id, 0, 0, 180, 200);
  // The configuration window stays usable meanwhile.
  click_window(300, row_y(0));
  rest_pointer();
  EXPECT_TRUE(wait_until([&] { return window_shot().pixel(300, row_y(0) - 30) == kSelectedGrey; }))
      << "the window took no click while the sign-in window was open";
  click_window(300, row_y(1));
  ASSERT_TRUE(wait_for_pane(kSignedOutRed)) << describe(pane_colour());

  // Signed in as a person signs in: a click on the page.
  x->move_pointer_to(90, 100);
  std::this_thread::sleep_for(milliseconds{150});
  x->click();
  ASSERT_TRUE(x->wait_for_info(sign_in->id, [](const WindowInfo& now) {
    return now.title == "board";
  })) << log();
  x->request_close(sign_in->id);
  const bool signed_in = wait_for_pane(kSignedInGreen);
  save_png(window_shot(), "config-window-signed-in");
  EXPECT_TRUE(signed_in) << "after the sign-in the pane shows " << describe(pane_colour()) << "\n"
                         << log();
  // Its picture is taken again, signed in too.
  EXPECT_TRUE(wait_until([&] { return is_near(picture_of(1), kSignedInGreen, 3); }))
      << "the row's picture shows " << describe(picture_of(1));

  // A sign-in window still open when the configuration window closes goes with it.
  click_window(kMenuX, row_y(1));
  std::this_thread::sleep_for(milliseconds{500});
  x->key_tap("Return");
  ASSERT_TRUE(wait_for_child_window("board")) << log();
  x->request_close(window.id);
  EXPECT_EQ(velune->wait_for_exit(), exited_with(0)) << log();
  expect_no_process_left();
}

}  // namespace
}  // namespace velune::e2e
