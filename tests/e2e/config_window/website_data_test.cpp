// "Website data..." in the real program: the dialog lists the sites that
// keep data for the screen saver (two loopback sites signed in, by number
// and by name), "Forget" on one asks first, then forgets it at once: its
// cookie goes from the shared cookie file while the other site's stays,
// and the pane shows its page signed out.
#include <fstream>
#include <thread>

#include "config_window/window_on_session.h"
#include "support/cookie_files.h"
#include "text/escape.h"

namespace velune::e2e {
namespace {

// In the dialog (centred on the window): the first site's "Forget".
constexpr int kForgetX = 685;
constexpr int kFirstSiteY = 282;
constexpr Rgb kBorderGrey{0xD1, 0xD1, 0xD1};
constexpr int kSiteRowHeight = 48;
// The question's "Forget", and the dialog's "Close" with one site listed
// (the dialog, centred, is a row shorter than with two).
constexpr int kConfirmX = 676;
constexpr int kConfirmY = 331;
constexpr int kCloseX = 676;
constexpr int kCloseY = 366;

class WebsiteDataDialogTest : public ConfigOnSessionTest {
 protected:
  // Waits until the window shows something else than `before` there.
  bool wait_for_change(const Image& before, int x_in_window, int y_in_window) const {
    return wait_until([&] {
      return window_shot().pixel(x_in_window, y_in_window) !=
             before.pixel(x_in_window, y_in_window);
    });
  }
};

TEST_F(WebsiteDataDialogTest, ForgetOnASiteAsksThenForgetsItsCookieAtOnceAndLeavesTheOthers) {
  serve_test_site();
  const User me = user("me");
  sign_in_at(me, server.address("/login"));
  sign_in_at(me, by_name("/login"));
  const std::filesystem::path shared = me.data() / "velune" / "cookies.sqlite";
  ASSERT_EQ(testing_support::cookie_count_waiting(shared, "127.0.0.1"), 1u);
  ASSERT_EQ(testing_support::cookie_count_waiting(shared, "localhost"), 1u);
  const std::string numbered = server.address("/");
  // The window's settings, where the test's runs keep them.
  std::filesystem::create_directories(config_home / "velune");
  std::ofstream(config_home / "velune" / "config.json")
      << "{\"custom_sources\":[{\"uri\":" << json_string(numbered)
      << ",\"name\":\"Numbered\"}],\"selected_uri\":" << json_string(numbered) << "}";

  open_window(*x, me.environment());
  const bool signed_in = wait_for_pane(kSignedInGreen);
  save_png(window_shot(), "config-window-website-data-before");
  ASSERT_TRUE(signed_in) << "the pane shows " << describe(pane_colour()) << "\n" << log();

  const Image before = window_shot();
  click_window(kWebsiteDataX, kToolsY);
  ASSERT_TRUE(wait_for_change(before, 450, 280)) << "no dialog\n" << log();
  // The sites by name: "127.0.0.1" first, its Forget at the row's end.
  ASSERT_TRUE(wait_until([&] {
    return is_near(window_shot().pixel(kForgetX - 31, kFirstSiteY), kBorderGrey, 40);
  })) << "no site listed\n"
      << log();
  save_png(window_shot(), "config-window-website-data");

  const Image listed = window_shot();
  click_window(kForgetX, kFirstSiteY);
  ASSERT_TRUE(wait_for_change(listed, 450, 300)) << "no question\n" << log();
  save_png(window_shot(), "config-window-forget-site");
  // Nothing is forgotten until it is confirmed.
  EXPECT_EQ(testing_support::cookie_count_waiting(shared, "127.0.0.1"), 1u);

  click_window(kConfirmX, kConfirmY);
  EXPECT_TRUE(wait_until([&] {
    return testing_support::cookie_count_waiting(shared, "127.0.0.1") == 0;
  })) << "the site's cookie is still in the shared file\n"
      << log();
  EXPECT_EQ(testing_support::cookie_count_waiting(shared, "localhost"), 1u);
  // The list is read again: one site is left, so no second row.
  const bool read_again = wait_until([&] {
    return !is_near(window_shot().pixel(kForgetX - 31, kFirstSiteY + kSiteRowHeight), kBorderGrey,
                    40);
  });
  save_png(window_shot(), "config-window-forgotten");
  EXPECT_TRUE(read_again) << "the list was not read again";
  click_window(kCloseX, kCloseY);
  // The pane shows the page as it is now, signed out; the row its icon.
  EXPECT_TRUE(wait_for_pane(kSignedOutRed)) << "the pane shows " << describe(pane_colour());
  EXPECT_FALSE(is_near(window_shot().pixel(kPictureX, row_y(1)), kSignedInGreen, 10));
  // Saved on Cancel or not, it stays forgotten.
  click_window(kCancelX, kFooterY);
  EXPECT_EQ(velune->wait_for_exit(), exited_with(0)) << log();
  EXPECT_EQ(testing_support::cookie_count_waiting(shared, "127.0.0.1"), 0u);
  EXPECT_EQ(testing_support::cookie_count_waiting(shared, "localhost"), 1u);
}

}  // namespace
}  // namespace velune::e2e
