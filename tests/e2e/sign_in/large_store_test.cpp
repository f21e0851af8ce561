// A cookie store grown large (a sign-in window used for months, a page that
// sets cookies in a loop) delays neither the saver's page nor its end: with
// a hundred thousand cookies in the shared file the page shows about as
// soon as with none, a run stopped two seconds after its start (by a
// signal, by input, by its host's window going away) ends within a second
// and leaves nothing behind, the shared file whole; and what a page sets
// without end is kept within the store's bounds, so the next start is as
// quick as the first.
#include <chrono>
#include <csignal>
#include <thread>

#include "cookie_store/cookie_bounds.h"
#include "sign_in/support.h"
#include "support/cookie_files.h"

namespace velune::e2e {
namespace {

using std::chrono::steady_clock;
using testing_support::cookie_count;
using testing_support::cookie_values;

constexpr std::size_t kLargeStore = 100000;
// Generous, for a machine that others share: the fault this guards against
// made the page wait minutes.
bool about_as_soon(milliseconds large, milliseconds small) {
  return large < 2 * small + milliseconds{1500};
}

milliseconds since(steady_clock::time_point start) {
  return std::chrono::duration_cast<milliseconds>(steady_clock::now() - start);
}

// Every file below the folder, as relative paths.
std::vector<std::string> files_below(const std::filesystem::path& folder) {
  std::vector<std::string> found;
  std::error_code error;
  for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
       it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    found.push_back(std::filesystem::relative(it->path(), folder).string());
  }
  return found;
}

class LargeStoreTest : public SignInTest {
 protected:
  static std::filesystem::path shared_file(const User& someone) {
    return someone.data() / "velune" / "cookies.sqlite";
  }

  // A user signed in to the test site, whose shared file holds the sign-in
  // and, written before it, `others` cookies of other sites.
  User signed_in_user(const std::string& name, std::size_t others) {
    const User someone = user(name);
    std::filesystem::create_directories(someone.data() / "velune");
    if (others > 0) {
      if (!std::filesystem::exists(large_fixture)) {
        testing_support::add_cookies_of_other_sites(large_fixture, others);
      }
      std::filesystem::copy_file(large_fixture, shared_file(someone));
    }
    testing_support::run_sql(shared_file(someone), testing_support::kEngineCookieTable);
    testing_support::engine_sets(shared_file(someone), "velune-session", "signed-in-42",
                                 "127.0.0.1");
    select_for(someone, server.address("/"));
    return someone;
  }

  // After the run has ended: its copy is gone, no process of it is left,
  // and the shared file is whole, the sign-in still in it.
  void expect_nothing_left(const User& someone) const {
    const auto copies = files_below(someone.data() / "velune" / "cookies-of-runs");
    EXPECT_TRUE(copies.empty()) << testing::PrintToString(copies);
    expect_no_process_left();
    EXPECT_EQ(testing_support::integrity_of(shared_file(someone)), "ok");
    EXPECT_EQ(cookie_values(shared_file(someone))["velune-session"], "signed-in-42");
  }

  std::filesystem::path large_fixture = files.path() / "large-store.sqlite";
};

enum class Stop { sigterm, input, host_window_gone };

TEST_F(LargeStoreTest, ThePageShowsAsSoonAsWithoutItAndEveryStopTakesUnderASecond) {
  serve_test_site();
  struct Case {
    const char* name;
    std::size_t others;
    Stop stop;
  };
  const Case cases[] = {
      {"a small store, SIGTERM", 0, Stop::sigterm},
      {"a large store, SIGTERM", kLargeStore, Stop::sigterm},
      {"a large store, input", kLargeStore, Stop::input},
      {"a large store, the host's window gone", kLargeStore, Stop::host_window_gone},
  };
  milliseconds small_store_shows{0};
  int number = 0;
  for (const Case& item : cases) {
    SCOPED_TRACE(item.name);
    const User someone = signed_in_user("user-" + std::to_string(++number), item.others);
    const bool hosted = item.stop == Stop::host_window_gone;
    std::unique_ptr<PlainWindow> host;
    if (hosted) host = std::make_unique<PlainWindow>(*x, 200, 150, 320, 240, kParentGreenPixel);

    const auto started = steady_clock::now();
    run_as(someone, hosted ? std::vector<std::string>{"-window-id", std::to_string(host->id())}
                           : std::vector<std::string>{"/s"});
    const int probe_x = hosted ? 200 + 160 : 8;
    const int probe_y = hosted ? 150 + 120 : 8;
    ASSERT_TRUE(wait_for_pixel(probe_x, probe_y, kSignedInGreen, kStartupTimeout))
        << "the page did not show signed in\n"
        << log();
    const milliseconds shows = since(started);
    if (item.others == 0) small_store_shows = shows;
    if (item.others > 0 && !hosted) {
      EXPECT_TRUE(about_as_soon(shows, small_store_shows))
          << "shown after " << shows.count() << " ms, " << small_store_shows.count()
          << " ms with a small store";
      save_png(capture_screen(*x), "large-store-signed-in");
    }

    std::this_thread::sleep_until(started + milliseconds{2000});
    steady_clock::time_point stopped = steady_clock::now();
    switch (item.stop) {
      case Stop::sigterm:
        velune->send_signal(SIGTERM);
        break;
      case Stop::host_window_gone:
        host->destroy();
        break;
      case Stop::input: {
        // Moves of the pointer, as a person's hand makes them.
        int step = 0;
        ASSERT_TRUE(wait_until(
            [&] {
              if (step == 0) stopped = steady_clock::now();
              x->move_pointer_to(step++ % 2 == 0 ? 300 : 400, 300);
              return velune->has_exited();
            },
            kShortTimeout, milliseconds{100}))
            << log();
        break;
      }
    }
    const auto status = velune->wait_for_exit(kShortTimeout);
    ASSERT_TRUE(status) << "still running: " << log();
    EXPECT_LT(since(stopped), milliseconds{1000}) << "not within a second";
    EXPECT_EQ(*status, exited_with(0)) << log();
    // (GDK's own warnings on a window destroyed under it are not the
    // program's lines.)
    if (!hosted) {
      EXPECT_EQ(velune->standard_error(), "");
    }
    expect_nothing_left(someone);
    velune.reset();
  }
}

// Another program holds the shared file's lock as the run starts: the page
// shows at once (without the cookies kept there) with one line saying so,
// and the sign-in it makes is carried once the file is free, here only as
// the run ends.
TEST_F(LargeStoreTest, ASharedFileLockedAtTheStartHoldsNothingUpAndLosesNoSignIn) {
  serve_test_site();
  const User someone = user("locked");
  std::filesystem::create_directories(someone.data() / "velune");
  testing_support::LockedCookieFile other(shared_file(someone));
  select_for(someone, server.address("/login"));
  const auto started = steady_clock::now();
  run_as(someone, {"/s"});
  ASSERT_TRUE(wait_for_pixel(8, 8, kSignInPageGrey, kStartupTimeout)) << log();
  EXPECT_LT(since(started), kShortTimeout);
  ASSERT_TRUE(wait_until([&] { return !velune->standard_error().empty(); }, kShortTimeout));
  EXPECT_EQ(velune->standard_error(),
            "velune: " + shared_file(someone).string() +
                " could not be read (database is locked); this run starts without the cookies"
                " kept there, and carries its own changes into it later\n");

  other.release();
  velune->send_signal(SIGTERM);
  EXPECT_EQ(velune->wait_for_exit(kShortTimeout), exited_with(0)) << log();
  EXPECT_EQ(cookie_values(shared_file(someone))["velune-session"], "signed-in-42")
      << "the sign-in was lost";
  EXPECT_EQ(testing_support::integrity_of(shared_file(someone)), "ok");
}

// "/sets-cookies-in-a-loop": a page that sets cookies of new names in a
// loop, two hundred a second (what the engine takes in at once: a page
// that sets them faster keeps the engine's own process busy with them
// after the run, which bench/cookies-run.sh measures), from when it has
// told "/looping" on. It is loaded from "localhost", another host than the
// test site's "127.0.0.1" on the same server.
constexpr const char* kLoopPage = R"(<!doctype html>
<html><body style="margin:0;background:#2e8b57"><script>
let written = 0;
const write = () => {
  for (const end = written + 20; written < end; ++written) {
    document.cookie = `loop-${written}=${"x".repeat(40)}; Max-Age=86400; Path=/`;
  }
  setTimeout(write, 100);
};
addEventListener("load", () => fetch("/looping", {credentials: "omit"}).then(write));
</script></body></html>)";

// The loop runs for a few seconds here: what it would leave without the
// bounds grows with its time (bench/cookies-run.sh runs it for 30 s and
// measures the next start); within them the shared file keeps at most the
// host's share, however long the loop runs, and the other hosts' cookies
// (the sign-in) stay.
TEST_F(LargeStoreTest, APageThatSetsCookiesInALoopLeavesABoundedStore) {
  serve_test_site();
  server.serve("/sets-cookies-in-a-loop", "text/html; charset=utf-8", kLoopPage);
  const User someone = signed_in_user("looping", 0);

  select_for(someone,
             "http://localhost:" + std::to_string(server.port()) + "/sets-cookies-in-a-loop");
  const auto first = steady_clock::now();
  run_as(someone, {"/s"});
  ASSERT_TRUE(wait_for_pixel(8, 8, kSignedInGreen, kStartupTimeout)) << log();
  const milliseconds first_shows = since(first);
  ASSERT_TRUE(server.wait_for_request("/looping")) << log();
  std::this_thread::sleep_for(milliseconds{5000});
  velune->send_signal(SIGTERM);
  const auto stopped = steady_clock::now();
  ASSERT_TRUE(velune->wait_for_exit(kShortTimeout)) << log();
  EXPECT_LT(since(stopped), milliseconds{1000}) << "not within a second";
  EXPECT_EQ(velune->standard_error(), "");
  expect_nothing_left(someone);
  velune.reset();
  EXPECT_EQ(cookie_count(shared_file(someone), "localhost"), kMostCookiesOfAHost);

  // The next start, to the test site's start page: as quick as the first.
  select_for(someone, server.address("/"));
  const auto next = steady_clock::now();
  run_as(someone, {"/s"});
  EXPECT_TRUE(wait_for_pixel(8, 8, kSignedInGreen, kStartupTimeout)) << log();
  const milliseconds next_shows = since(next);
  EXPECT_TRUE(about_as_soon(next_shows, first_shows))
      << "the next start took " << next_shows.count() << " ms, the first " << first_shows.count();
  velune->send_signal(SIGTERM);
  EXPECT_EQ(velune->wait_for_exit(kShortTimeout), exited_with(0)) << log();
}

}  // namespace
}  // namespace velune::e2e
