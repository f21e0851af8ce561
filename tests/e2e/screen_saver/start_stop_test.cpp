// A host may start the saver and end it at any moment: before its first
// window, while its page loads, while a hung page waits out the ready
// bound, while the default saver replaces a failed page, once shown. By
// SIGTERM, SIGINT or SIGHUP, or (drawn into the host's window) by
// destroying that window. Whatever the moment and the way, the run ends
// within a second, leaves no process and no file behind in the website
// data or settings folders, and the next start shows its page. Each case is
// repeated, to catch a race rather than one lucky timing.

#include <chrono>
#include <csignal>
#include <filesystem>
#include <set>
#include <string>
#include <thread>

#include "screen_saver/support.h"

namespace velune::e2e {
namespace {

using std::chrono::steady_clock;

constexpr int kRepeats = 3;

enum class Moment { before_window, loading, ready_bound, fallback_loading, shown };
enum class Way { sigterm, sigint, sighup, host_window_destroyed };

const char* name_of(Moment moment) {
  switch (moment) {
    case Moment::before_window:
      return "before the first window";
    case Moment::loading:
      return "while the page loads";
    case Moment::ready_bound:
      return "while a hung page waits out the ready bound";
    case Moment::fallback_loading:
      return "while the default saver replaces a failed page";
    case Moment::shown:
      return "once shown";
  }
  return "?";
}

const char* name_of(Way way) {
  switch (way) {
    case Way::sigterm:
      return "SIGTERM";
    case Way::sigint:
      return "SIGINT";
    case Way::sighup:
      return "SIGHUP";
    case Way::host_window_destroyed:
      return "host window destroyed";
  }
  return "?";
}

int signal_of(Way way) {
  switch (way) {
    case Way::sigterm:
      return SIGTERM;
    case Way::sigint:
      return SIGINT;
    case Way::sighup:
      return SIGHUP;
    case Way::host_window_destroyed:
      break;
  }
  return 0;
}

// Every file and folder under the root, as relative paths.
std::set<std::string> listing(const std::filesystem::path& root) {
  std::set<std::string> found;
  std::error_code error;
  for (auto it = std::filesystem::recursive_directory_iterator(root, error);
       it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    found.insert(std::filesystem::relative(it->path(), root).string());
  }
  return found;
}

// Files that a run broken off at any moment leaves for the next one to
// trip over: an unfinished save, or an SQLite journal of a write cut short.
std::string leftovers(const std::set<std::string>& files) {
  std::string found;
  for (const std::string& file : files) {
    if (file.ends_with("-journal") || file.ends_with(".tmp") || file.find(".tmp.") != file.npos ||
        file.ends_with("~") || file.ends_with(".lock")) {
      found += file + "\n";
    }
  }
  return found;
}

class StartStopTest : public SaverTest {
 protected:
  void SetUp() override {
    SaverTest::SetUp();
    data_home = files.path() / "data";
    cache_home = files.path() / "cache";
    std::filesystem::create_directories(data_home);
    std::filesystem::create_directories(cache_home);
  }

  // The run, in the show mode or drawn into a host's window, sharing one
  // website data folder with every other run of the test.
  void start_run(bool hosted) {
    std::vector<std::string> arguments{"/s"};
    if (hosted) {
      parent =
          std::make_unique<PlainWindow>(*x, 200, 150, 320, 240, kParentGreenPixel, "host window");
      arguments = {"-window-id", std::to_string(parent->id())};
    }
    start(ProcessSpec{
        VELUNE_PROGRAM,
        arguments,
        {{"XDG_DATA_HOME", data_home.string()}, {"XDG_CACHE_HOME", cache_home.string()}}});
  }

  // Selects the page for the moment and waits until the run has reached it.
  void select_for(Moment moment) {
    switch (moment) {
      case Moment::before_window:
      case Moment::shown:
        select_source(file_address(status_page()));
        return;
      case Moment::loading:
        server.hold("/never.html");
        select_source(server.address("/never.html"));
        return;
      case Moment::ready_bound:
        select_source(file_address(fixture_page("hangs-before-ready.html")));
        return;
      case Moment::fallback_loading:
        select_source("http://127.0.0.1:" + std::to_string(closed_port()) + "/");
        return;
    }
  }

  bool reach(Moment moment, bool hosted) {
    switch (moment) {
      case Moment::before_window:
        // Spread over GTK's start and the first view's.
        std::this_thread::sleep_for(milliseconds{150} * round_);
        return true;
      case Moment::loading:
        return wait_for_own_window(hosted);
      case Moment::ready_bound:
        if (!wait_for_own_window(hosted)) return false;
        std::this_thread::sleep_for(milliseconds{1500});  // well inside the 10 s
        return true;
      case Moment::fallback_loading:
        return wait_until([&] {
          return velune->standard_error().find("the default screen saver takes its place") !=
                 std::string::npos;
        });
      case Moment::shown:
        return wait_for_own_window(hosted) &&
               wait_for_pixel(hosted ? 200 + 160 : x->screen_width() / 2,
                              hosted ? 150 + 120 : x->screen_height() / 2, kStatusPageBlue,
                              kStartupTimeout);
    }
    return false;
  }

  bool wait_for_own_window(bool hosted) const {
    if (!hosted) return wait_for_saver_window().has_value();
    const WindowId host = parent->id();
    return x->wait_for_window([host](const WindowInfo& info) { return info.parent == host; })
        .has_value();
  }

  void stop_by(Way way) {
    if (way == Way::host_window_destroyed) {
      parent->destroy();
    } else {
      velune->send_signal(signal_of(way));
    }
  }

  // The next run starts and shows its page.
  void expect_next_start_works() {
    select_source(file_address(status_page()));
    start_run(false);
    EXPECT_TRUE(wait_for_pixel(x->screen_width() / 2, x->screen_height() / 2, kStatusPageBlue,
                               kStartupTimeout))
        << log();
    EXPECT_EQ(velune->standard_error(), "");
    velune->send_signal(SIGTERM);
    EXPECT_EQ(velune->wait_for_exit(kShortTimeout), exited_with(0)) << log();
    velune.reset();
  }

  void run_table(Moment moment) {
    for (const Way way : {Way::sigterm, Way::sigint, Way::sighup, Way::host_window_destroyed}) {
      const bool hosted = way == Way::host_window_destroyed;
      // Drawn into a host's window, a page that fails is not replaced.
      if (hosted && moment == Moment::fallback_loading) continue;
      for (round_ = 0; round_ < kRepeats; ++round_) {
        SCOPED_TRACE(std::string(name_of(moment)) + ", " + name_of(way) + ", round " +
                     std::to_string(round_ + 1));
        select_for(moment);
        const auto settings_before = listing(config_home);
        start_run(hosted);
        ASSERT_TRUE(reach(moment, hosted)) << log();

        stop_by(way);
        const auto stopped = steady_clock::now();
        const auto status = velune->wait_for_exit(kShortTimeout);
        ASSERT_TRUE(status) << "still running: " << log();
        EXPECT_LT(steady_clock::now() - stopped, milliseconds{1000}) << "not within a second";
        // Before GTK is up the signal's own action ends it, which is as good.
        const bool by_default_action =
            moment == Moment::before_window && *status == killed_by(signal_of(way));
        // A host window gone before the program looked is no window to draw into.
        const bool refused = hosted && moment == Moment::before_window &&
                             *status == exited_with(101) &&
                             velune->standard_error().find("no such window") != std::string::npos;
        EXPECT_TRUE(*status == exited_with(0) || by_default_action || refused) << log();
        expect_no_process_left();
        EXPECT_EQ(listing(config_home), settings_before) << "the settings folder changed";
        EXPECT_EQ(leftovers(listing(data_home)) + leftovers(listing(cache_home)), "");
        velune.reset();
        parent.reset();
        server.release("/never.html");
      }
    }
    expect_next_start_works();
  }

  std::filesystem::path data_home;
  std::filesystem::path cache_home;
  std::unique_ptr<PlainWindow> parent;
  int round_ = 0;
};

TEST_F(StartStopTest, StoppedBeforeTheFirstWindow) {
  run_table(Moment::before_window);
}

TEST_F(StartStopTest, StoppedWhileThePageLoads) {
  run_table(Moment::loading);
}

TEST_F(StartStopTest, StoppedWhileAHungPageWaitsOutTheReadyBound) {
  run_table(Moment::ready_bound);
}

TEST_F(StartStopTest, StoppedWhileTheDefaultSaverReplacesAFailedPage) {
  run_table(Moment::fallback_loading);
}

TEST_F(StartStopTest, StoppedOnceShown) {
  run_table(Moment::shown);
}

}  // namespace
}  // namespace velune::e2e
