// Runs at once share one store of website data: a sign-in made while a
// screen saver runs lasts for the next saver, and neither run loses a
// write to the other ("database is locked" from the cookie store).
#include <csignal>

#include "sign_in/support.h"

namespace velune::e2e {
namespace {

class RunsAtOnceTest : public SignInTest {
 protected:
  // The saver shows the test site's start page, signed in or not.
  bool shows(Rgb colour) const { return wait_for_pixel(8, 8, colour, kStartupTimeout); }
};

// Each case with a user of its own, signed out at first.
TEST_F(RunsAtOnceTest, ASignInMadeWhileSaversRunLastsAndNoRunLogsAnError) {
  serve_test_site();
  PlainWindow host(*x, 900, 500, 200, 150, kParentGreenPixel, "settings dialog");
  struct Case {
    const char* name;
    std::vector<std::vector<std::string>> savers;
  };
  const Case cases[] = {
      {"a full-screen saver", {{"/s"}}},
      {"a preview and a full-screen saver", {{"/p", std::to_string(host.id())}, {"/s"}}},
      {"two full-screen savers", {{"/s"}, {"/s"}}},
  };
  int number = 0;
  for (const Case& item : cases) {
    SCOPED_TRACE(item.name);
    const User someone = user("user-" + std::to_string(++number));
    select_for(someone, server.address("/"));
    std::vector<std::unique_ptr<Process>> savers;
    for (const auto& arguments : item.savers) {
      run_as(someone, arguments);
      ASSERT_TRUE(wait_until([&] { return server.requests().size() > 0; })) << log();
      savers.push_back(std::move(velune));
    }
    ASSERT_TRUE(shows(kSignedOutRed));

    sign_in(someone);
    for (const auto& saver : savers) {
      saver->send_signal(SIGTERM);
      EXPECT_EQ(saver->wait_for_exit(), exited_with(0)) << saver->standard_error();
      EXPECT_EQ(saver->standard_error(), "") << "a saver running beside the sign-in";
    }

    run_as(someone, {"/s"});
    EXPECT_TRUE(shows(kSignedInGreen)) << "the sign-in did not last\n" << log();
    EXPECT_EQ(velune->standard_error(), "");
    velune->send_signal(SIGTERM);
    EXPECT_EQ(velune->wait_for_exit(), exited_with(0)) << log();
    velune.reset();
  }
}

}  // namespace
}  // namespace velune::e2e
