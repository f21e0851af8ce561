// Whatever moment a page of the rotation fails at, and however it fails,
// the rotation goes on: the page is skipped (or, on screen, replaced) with
// its one line, the next page takes over, and no frame shows anything but
// the pages, a blend of two, or the default saver; never the desktop under
// them, which a window of the test's own in a colour of its own stands for.
//
// The rotation is A, then F, the page that fails, then B, which stays. F
// fails at the moment the case names: while it loads (held by the test
// before it is ready), while it waits off screen after ready, while it
// fades in, or once it is on screen (with the next page waiting, or not
// loaded yet). It fails as the case's kind says: its load fails (it goes to
// an address nobody answers), its web process is killed, or it outgrows the
// memory ceiling (400 MiB here).
#include <signal.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

#include "screen_saver/rotation_support.h"
#include "support/case_name.h"

namespace velune::e2e {
namespace {

using std::chrono::seconds;
using std::chrono::steady_clock;

constexpr Rgb kFailing = kStatusPageBlue;
const std::vector<NamedColour> kPages{{"A", kRed}, {"F", kFailing}, {"B", kGreen}};

enum class Moment { loading, waiting, fading, on_screen, on_screen_alone };
enum class Kind { load_fails, crashes, outgrows_memory };

struct FailureCase {
  std::string name;
  Moment moment;
  Kind kind;
};

void PrintTo(const FailureCase& item, std::ostream* out) {
  *out << item.name;
}

// What the screen may show on the way from A to B. Alone on screen, F's
// window turns to the default saver until B is ready; on a busy machine B,
// loaded at once, may be ready before the default saver has drawn, and
// fades in over F's last picture.
std::vector<std::string> expected_looks(Moment moment) {
  switch (moment) {
    case Moment::loading:
    case Moment::waiting:
      return {"A A/B B"};
    case Moment::fading:
      return {"A A/F A A/B B"};
    case Moment::on_screen:
      return {"A A/F F F/B B"};
    case Moment::on_screen_alone:
      return {"A A/F F D D/B B", "A A/F F F/B B"};
  }
  return {};
}

// The looks as described, but for the frame where F's window turned black
// for the default saver between the capture of the top row and the
// middle one: the two rows of a frame are captured one after the other.
std::string described_without_straddle(const std::vector<std::string>& looks) {
  std::vector<std::string> kept;
  std::copy_if(looks.begin(), looks.end(), std::back_inserter(kept),
               [](const std::string& look) { return look != "D/F"; });
  return describe_looks(kept);
}

std::string what_befell(Kind kind) {
  switch (kind) {
    case Kind::load_fails:
      return "could not be loaded";
    case Kind::crashes:
      return "lost its web process";
    case Kind::outgrows_memory:
      return "outgrew its memory";
  }
  return {};
}

std::string expected_line(Moment moment, Kind kind) {
  switch (moment) {
    case Moment::on_screen:
      return "velune: the page of the rotation on screen " + what_befell(kind) +
             "; the next page takes its place\n";
    case Moment::on_screen_alone:
      return "velune: the page of the rotation on screen " + what_befell(kind) +
             "; the default screen saver shows until the next page is ready\n";
    default:
      return "velune: a page of the rotation " + what_befell(kind) + "; it is skipped\n";
  }
}

// Start time of a process, in clock ticks since the machine booted.
unsigned long long start_time(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const auto after_name = text.rfind(')');
  if (after_name == std::string::npos) return 0;
  std::istringstream fields(text.substr(after_name + 2));
  std::string field;
  // After the name: state is field 3, the start time field 22.
  for (int index = 3; index < 22 && fields >> field; ++index) {
  }
  unsigned long long ticks = 0;
  fields >> ticks;
  return ticks;
}

// The web process started last in the session: the page loaded last.
std::optional<pid_t> newest_web_process(pid_t session) {
  std::optional<pid_t> newest;
  unsigned long long newest_start = 0;
  for (const ProcessEntry& entry : live_webkit_processes_in_session(session)) {
    if (!entry.name.starts_with("WebKitWebProces")) continue;
    const unsigned long long started = start_time(entry.pid);
    if (!newest || started > newest_start || (started == newest_start && entry.pid > *newest)) {
      newest = entry.pid;
      newest_start = started;
    }
  }
  return newest;
}

class RotationFailureTest : public SaverRotationTest,
                            public testing::WithParamInterface<FailureCase> {
 protected:
  // A page of the test's server: "/<name>.html" in the colour, reporting
  // its visibility and failing on the test's word (fixtures/failing-page.html).
  void serve_page(const std::string& name, const std::string& colour) {
    const std::string page = read_text_file(
        fixture_page("failing-page.html", {{"NAME", name}, {"COLOUR", colour}}, name + ".html"));
    server.serve("/" + name + ".html", "text/html", page);
    server.serve("/" + name + "/before-ready.js", "text/javascript", "// ready when it likes\n");
    server.serve("/" + name + "/act", "text/javascript", "// it does not fail\n");
  }

  bool requested(const std::string& target) const {
    const auto requests = server.requests();
    return std::find(requests.begin(), requests.end(), target) != requests.end();
  }

  // The code that fails the page as the kind says; a killed process needs
  // none, the test kills it.
  std::string failing_code(Kind kind) const {
    switch (kind) {
      case Kind::load_fails:
        return "location.href = 'http://127.0.0.1:" + std::to_string(closed_port()) + "/';";
      case Kind::crashes:
        break;
      case Kind::outgrows_memory:
        // 1.5 GiB at once, each page of it written so it is resident;
        // WebKit ends the process at its next measurement.
        return "window.kept = []; for (let i = 0; i < 96; i++) { const block = new "
               "Uint8Array(16 << 20); for (let at = 0; at < block.length; at += 4096) "
               "block[at] = 1; window.kept.push(block); }";
    }
    return "// the test kills the page's process\n";
  }
};

TEST_P(RotationFailureTest, ThePageIsSkippedTheNextShowsAndNothingElseIsEverOnScreen) {
  const FailureCase& item = GetParam();
  const bool before_ready = item.moment == Moment::loading;
  const bool on_screen = item.moment == Moment::on_screen || item.moment == Moment::on_screen_alone;
  serve_page("a", "#c03030");
  serve_page("f", "#3060c0");
  serve_page("b", "#30a040");
  // F is told to fail by the answer to a request it makes as it starts,
  // held until the moment has come; before ready, its blocking script is
  // held too.
  const std::string trigger = "/f/act";
  server.serve(trigger, "text/javascript", failing_code(item.kind));
  server.hold(trigger);
  if (before_ready) server.hold("/f/before-ready.js");

  // A loads F at once, or (waiting) a while ahead of its time; F stays
  // long enough on screen for B to load meanwhile, or (alone) for B not to
  // have started loading when F fails.
  const int a_seconds = item.moment == Moment::waiting ? 5 : item.moment == Moment::loading ? 3 : 2;
  write_rotation({{server.address("/a.html"), a_seconds},
                  {server.address("/f.html"), item.moment == Moment::on_screen_alone ? 30
                                              : on_screen                            ? 7
                                                                                     : 2},
                  {server.address("/b.html"), 0}});
  const auto desktop = desktop_stand_in(*x);
  start(ProcessSpec{VELUNE_PROGRAM, {"/s"}, {{"VELUNE_PAGE_MEMORY_MIB", "400"}}});
  // Until the first page is ready, the desktop shows.
  ASSERT_TRUE(wait_for_pixel(640, 400, kRed, kStartupTimeout)) << log();

  std::optional<pid_t> failing_process;
  std::optional<steady_clock::time_point> failed_at;
  std::optional<steady_clock::time_point> next_shown_at;
  const auto moment_has_come = [&](const std::string& look) {
    switch (item.moment) {
      case Moment::loading:
        return requested("/f/before-ready.js");
      case Moment::waiting:
        return requested("/f/hidden");
      case Moment::fading:
        return look == "A/F";
      case Moment::on_screen:
        return look == "F" && requested("/b/hidden");
      case Moment::on_screen_alone:
        return look == "F" && !requested("/b.html");
    }
    return false;
  };
  const auto act = [&](const std::string& look) {
    // F's process is the newest while F loads, before B does.
    if (!failing_process && requested(trigger)) {
      failing_process = newest_web_process(velune->session());
    }
    if (look == "B" && !next_shown_at) next_shown_at = steady_clock::now();
    if (failed_at || !moment_has_come(look)) return;
    failed_at = steady_clock::now();
    if (item.kind == Kind::crashes) {
      ASSERT_TRUE(failing_process) << log();
      ASSERT_EQ(::kill(*failing_process, SIGKILL), 0);
    }
    server.release(trigger);
  };
  const auto looks = sample_looks(
      kPages, "rotation-failure-" + testing_support::case_name(item.name),
      [](const auto& seen) { return seen.back() == "B" || any_bad(seen); }, kStartupTimeout,
      std::nullopt, act);
  server.release(trigger);
  server.release("/f/before-ready.js");

  const std::string described = item.moment == Moment::on_screen_alone
                                    ? described_without_straddle(looks)
                                    : describe_looks(looks);
  const std::vector<std::string> expected = expected_looks(item.moment);
  EXPECT_NE(std::find(expected.begin(), expected.end(), described), expected.end())
      << describe_looks(looks) << '\n'
      << log();
  ASSERT_TRUE(failed_at) << "the moment did not come\n" << log();
  ASSERT_TRUE(next_shown_at) << log();
  EXPECT_LT(*next_shown_at - *failed_at, seconds{10}) << "the next page came too late";
  EXPECT_TRUE(wait_until(
      [&] { return own_lines(velune->standard_error()) == expected_line(item.moment, item.kind); },
      kShortTimeout))
      << log();
  velune->send_signal(SIGTERM);
  EXPECT_EQ(velune->wait_for_exit(), exited_with(0)) << log();
}

// A load that fails before ready is in the rotation's other tests, and a
// page never ready in those of the all-hanging rotation. WebKit measures a
// page's memory once a second, which a fade of one second cannot be made
// to hold.
INSTANTIATE_TEST_SUITE_P(
    MomentsAndKinds, RotationFailureTest,
    testing::Values(
        FailureCase{"while loading, its process killed", Moment::loading, Kind::crashes},
        FailureCase{"while loading, it outgrows its memory", Moment::loading,
                    Kind::outgrows_memory},
        FailureCase{"waiting after ready, its load fails", Moment::waiting, Kind::load_fails},
        FailureCase{"waiting after ready, its process killed", Moment::waiting, Kind::crashes},
        FailureCase{"waiting after ready, it outgrows its memory", Moment::waiting,
                    Kind::outgrows_memory},
        FailureCase{"fading in, its load fails", Moment::fading, Kind::load_fails},
        FailureCase{"fading in, its process killed", Moment::fading, Kind::crashes},
        FailureCase{"on screen, its load fails", Moment::on_screen, Kind::load_fails},
        FailureCase{"on screen, its process killed", Moment::on_screen, Kind::crashes},
        FailureCase{"on screen, it outgrows its memory", Moment::on_screen, Kind::outgrows_memory},
        FailureCase{"on screen before the next has loaded, its process killed",
                    Moment::on_screen_alone, Kind::crashes}),
    testing_support::NameOfCase());

}  // namespace
}  // namespace velune::e2e
