// Forgetting a site's website data from the command line: its cookies go
// from the shared store, with the pictures of its pages, while another
// site's stay; no display is needed; and while a screen saver runs on the
// store it is refused with the reason, the run's sign-in kept, until the
// run has ended.
#include <fstream>

#include "pictures/picture_rules.h"
#include "sign_in/support.h"
#include "support/cookie_files.h"

namespace velune::e2e {
namespace {

class ForgetTest : public SignInTest {
 protected:
  static std::filesystem::path shared_cookies(const User& someone) {
    return someone.data() / "velune" / "cookies.sqlite";
  }

  // A picture kept for the address, as the window's list keeps it.
  static std::filesystem::path picture_of(const User& someone, const std::string& address) {
    const std::filesystem::path folder = someone.cache() / "velune" / "thumbnails";
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / picture_file_name(address);
    std::ofstream(file) << "png";
    return file;
  }

  // "velune --forget-website-data" with the arguments, on the test's
  // display or without any; its status and its error stream.
  std::pair<std::optional<ExitStatus>, std::string> forget(const User& someone,
                                                           std::vector<std::string> site,
                                                           bool display = true) {
    auto environment = someone.environment();
    if (!display) {
      environment["DISPLAY"] = "";
      environment["WAYLAND_DISPLAY"] = "";
    }
    std::vector<std::string> arguments{"--forget-website-data"};
    arguments.insert(arguments.end(), site.begin(), site.end());
    Process forgetting(ProcessSpec{VELUNE_PROGRAM, arguments, environment});
    const auto status = forgetting.wait_for_exit();
    return {status, forgetting.standard_error()};
  }
};

// Without a display the engine removes nothing: the cookies (the
// sign-ins) go all the same, from the shared file, and it says what stayed.
TEST_F(ForgetTest, ASiteGoesWithItsPicturesAnotherStaysWithOrWithoutADisplay) {
  serve_test_site();
  const User me = user("me");
  sign_in_at(me, server.address("/login"));
  sign_in_at(me, by_name("/login"));
  ASSERT_EQ(testing_support::cookie_count(shared_cookies(me), "127.0.0.1"), 1u);
  ASSERT_EQ(testing_support::cookie_count(shared_cookies(me), "localhost"), 1u);
  const std::string numbered = server.address("/");
  const std::string named = by_name("/");
  {
    std::filesystem::create_directories(me.config() / "velune");
    std::ofstream(me.config() / "velune" / "config.json")
        << "{\"custom_sources\":[{\"uri\":\"" << numbered << "\",\"name\":\"A\"},{\"uri\":\""
        << named << "\",\"name\":\"B\"}],\"selected_uri\":\"\"}";
  }
  const auto numbered_picture = picture_of(me, numbered);
  const auto named_picture = picture_of(me, named);

  const auto [status, errors] = forget(me, {"127.0.0.1"}, false);
  EXPECT_EQ(status, exited_with(0)) << errors;
  EXPECT_EQ(own_lines(errors),
            "velune: without a display only the cookies (sign-ins) and the pictures were "
            "forgotten; local storage, IndexedDB and the cache need a display\n");
  EXPECT_EQ(testing_support::cookie_count(shared_cookies(me), "127.0.0.1"), 0u);
  EXPECT_EQ(testing_support::cookie_count(shared_cookies(me), "localhost"), 1u);
  EXPECT_FALSE(std::filesystem::exists(numbered_picture));
  EXPECT_TRUE(std::filesystem::exists(named_picture));
  EXPECT_EQ(testing_support::integrity_of(shared_cookies(me)), "ok");

  // Nothing is left of it to forget: said in one line.
  const auto [again, again_errors] = forget(me, {"127.0.0.1"}, false);
  EXPECT_EQ(again, exited_with(1));
  EXPECT_EQ(own_lines(again_errors), "velune: no website data is kept for 127.0.0.1\n");
  EXPECT_EQ(testing_support::cookie_count(shared_cookies(me), "localhost"), 1u);

  // And then every site's, through the engine.
  const auto [all, all_errors] = forget(me, {});
  EXPECT_EQ(all, exited_with(0)) << all_errors;
  EXPECT_EQ(own_lines(all_errors), "");
  EXPECT_EQ(testing_support::cookie_count(shared_cookies(me)), 0u);
  EXPECT_FALSE(std::filesystem::exists(named_picture));
}

TEST_F(ForgetTest, WhileASaverRunsOnTheStoreItIsRefusedWithTheReasonUntilTheRunEnds) {
  serve_test_site();
  const User me = user("me");
  sign_in_at(me, server.address("/login"));
  select_for(me, server.address("/"));
  Process& saver = run_as(me, {"/s"});
  ASSERT_TRUE(wait_for_pixel(8, 8, kSignedInGreen, kStartupTimeout)) << log();

  const auto [refused, refusal] = forget(me, {"127.0.0.1"});
  EXPECT_EQ(refused, exited_with(1));
  EXPECT_EQ(own_lines(refusal),
            "velune: nothing was forgotten: another run of Velune (process " +
                std::to_string(saver.pid()) +
                ") uses the website data and would keep what it holds; forget it once that "
                "run has ended\n");
  EXPECT_EQ(testing_support::cookie_count_waiting(shared_cookies(me), "127.0.0.1"), 1u);

  end_saver_by_input();
  velune.reset();
  const auto [status, errors] = forget(me, {"127.0.0.1"});
  EXPECT_EQ(status, exited_with(0)) << errors;
  EXPECT_EQ(testing_support::cookie_count(shared_cookies(me), "127.0.0.1"), 0u);

  // The next run shows the page signed out: nothing came back.
  run_as(me, {"/s"});
  EXPECT_TRUE(wait_for_pixel(8, 8, kSignedOutRed, kStartupTimeout)) << log();
  velune.reset();
  EXPECT_EQ(testing_support::cookie_count(shared_cookies(me), "127.0.0.1"), 0u);
}

}  // namespace
}  // namespace velune::e2e
