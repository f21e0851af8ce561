// Runs at once share one store of website data: a sign-in made while a
// screen saver runs lasts for the next saver, and neither run loses a
// write to the other ("database is locked" from the cookie store), even
// with a large store.
#include <csignal>
#include <map>

#include "sign_in/support.h"
#include "support/cookie_files.h"

namespace velune::e2e {
namespace {

class RunsAtOnceTest : public SignInTest {
 protected:
  // The saver shows the test site's start page, signed in or not.
  bool shows(Rgb colour) const { return wait_for_pixel(8, 8, colour, kStartupTimeout); }

  // "/writes-cookies": a page that sets its 80 cookies again and again,
  // about a thousand times a second for ten seconds (as a busy site's
  // scripts may), each value the count of writes so far; then it reports
  // its last values to "/written?<run>" (without cookies, whose header
  // would be large). Each load takes a run name of its own. Two runs' 160
  // are within what the store keeps of one host.
  void serve_cookie_writer() {
    server.serve("/writes-cookies", [](const HttpRequest&) {
      return HttpReply{"text/html; charset=utf-8",
                       R"(<!doctype html>
<html><body style="margin:0;background:#2e8b57"><script>
const run = "r" + Math.random().toString(36).slice(2, 10);
const names = 80, total = 10000;
let written = 0, start = 0;
const write = () => {
  // A covered page's timers run once a second: it catches up then.
  const due = Math.min(total, performance.now() - start);
  for (; written < due; ++written) {
    document.cookie = `${run}-${written % names}=${written}; Max-Age=86400; Path=/`;
  }
  if (written < total) { setTimeout(write, 20); return; }
  fetch("/written?" + run, {credentials: "omit"});
};
addEventListener("load", () => { start = performance.now(); setTimeout(write, 0); });
</script></body></html>)",
                       {}};
    });
  }

  // The cookies of the user's shared store, by name.
  static std::map<std::string, std::string> stored_cookies(const User& someone) {
    return testing_support::cookie_values(someone.data() / "velune" / "cookies.sqlite");
  }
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

namespace velune::e2e {
namespace {

// Two savers whose pages write cookies as fast as they can, at the same
// time, into the one store, which holds a hundred thousand cookies of other
// sites: neither logs an error, and every cookie's last value of each run
// is what the store keeps.
TEST_F(RunsAtOnceTest, TwoRunsWritingCookiesAtOnceLoseNoWrite) {
  serve_cookie_writer();
  const User someone = user("writer");
  std::filesystem::create_directories(someone.data() / "velune");
  testing_support::add_cookies_of_other_sites(someone.data() / "velune" / "cookies.sqlite", 100000);
  select_for(someone, server.address("/writes-cookies"));
  std::vector<std::unique_ptr<Process>> savers;
  for (int run = 0; run < 2; ++run) {
    run_as(someone, {"/s"});
    savers.push_back(std::move(velune));
  }
  std::vector<std::string> runs;
  ASSERT_TRUE(wait_until(
      [&] {
        runs.clear();
        for (const std::string& target : server.requests()) {
          if (target.starts_with("/written?")) runs.push_back(target.substr(9));
        }
        return runs.size() == 2;
      },
      milliseconds{60000}))
      << "the pages did not finish writing\n"
      << savers[0]->standard_error() << savers[1]->standard_error();
  for (const auto& saver : savers) {
    saver->send_signal(SIGTERM);
    EXPECT_EQ(saver->wait_for_exit(), exited_with(0)) << saver->standard_error();
    EXPECT_EQ(saver->standard_error(), "") << "a run logged an error";
  }

  const auto cookies = stored_cookies(someone);
  for (const std::string& run : runs) {
    SCOPED_TRACE(run);
    int missing = 0;
    for (int name = 0; name < 80; ++name) {
      const auto found = cookies.find(run + "-" + std::to_string(name));
      if (found == cookies.end() || found->second != std::to_string(9920 + name)) ++missing;
    }
    EXPECT_EQ(missing, 0) << "cookies whose last value the store lost";
  }
}

}  // namespace
}  // namespace velune::e2e
