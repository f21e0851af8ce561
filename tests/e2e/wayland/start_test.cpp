// Starting on Wayland never hangs and says what is missing: a compositor
// that takes the connection and never answers ends the start after a
// bound, with one line; without a Wayland display, the line names the
// display system the run took and the variable that names its display.
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <thread>

#include "screen_saver/support.h"

namespace velune::e2e {
namespace {

constexpr int kNoDisplayStatus = 101;

// A socket where a compositor's would be, whose owner takes every
// connection and never answers (a hung compositor, or a stray listener).
class SilentSocket {
 public:
  explicit SilentSocket(const std::filesystem::path& path) {
    listening_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    const bool listens =
        ::bind(listening_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
        ::listen(listening_, 8) == 0;
    if (!listens) return;
    taker_ = std::thread([this] {
      while (!stop_) {
        pollfd incoming{listening_, POLLIN, 0};
        if (::poll(&incoming, 1, 50) == 1) {
          const int connection = ::accept4(listening_, nullptr, nullptr, SOCK_CLOEXEC);
          if (connection >= 0) {
            taken_.push_back(connection);
            ++taken_count_;
          }
        }
      }
    });
  }
  ~SilentSocket() {
    stop_ = true;
    if (taker_.joinable()) taker_.join();
    for (const int connection : taken_) ::close(connection);
    ::close(listening_);
  }
  SilentSocket(const SilentSocket&) = delete;
  SilentSocket& operator=(const SilentSocket&) = delete;

  bool listens() const { return taker_.joinable(); }
  std::size_t connections_taken() const { return taken_count_; }

 private:
  int listening_ = -1;
  std::atomic<bool> stop_{false};
  std::vector<int> taken_;  // the taker's alone until it is joined
  std::atomic<std::size_t> taken_count_{0};
  std::thread taker_;
};

class WaylandStartTest : public SaverTest {
 protected:
  // A runtime folder of the test's own, where no compositor runs.
  TempDir runtime{"velune-runtime"};
};

TEST_F(WaylandStartTest, ACompositorThatNeverAnswersEndsTheStartWithOneLine) {
  const SilentSocket silent(runtime.path() / "wayland-silent");
  ASSERT_TRUE(silent.listens());
  start(ProcessSpec{VELUNE_PROGRAM,
                    {"/s"},
                    {{"XDG_RUNTIME_DIR", runtime.path().string()},
                     {"WAYLAND_DISPLAY", "wayland-silent"},
                     {"DISPLAY", ""}}});
  EXPECT_EQ(velune->wait_for_exit(kShortTimeout + milliseconds{5000}),
            exited_with(kNoDisplayStatus))
      << log();
  EXPECT_EQ(velune->standard_error(),
            "velune: the Wayland display wayland-silent took the connection but did not answer "
            "within 5 s\n");
  EXPECT_GE(silent.connections_taken(), 1U) << "the program never came";
  expect_no_process_left();
}

TEST_F(WaylandStartTest, WithoutADisplayTheLineNamesTheDisplaySystemOfTheRun) {
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    std::map<std::string, std::string> environment;
    const char* line;
  };
  const std::string x_display = std::getenv("DISPLAY");
  const Case cases[] = {
      {"Wayland forced, nothing named",
       {"/s"},
       {{"VELUNE_BACKEND", "wayland"}, {"WAYLAND_DISPLAY", ""}, {"DISPLAY", ""}},
       "velune: no Wayland display to show a window on (WAYLAND_DISPLAY is not set)\n"},
      {"Wayland forced beside an X display, no compositor",
       {"/c"},
       {{"VELUNE_BACKEND", "wayland"}, {"WAYLAND_DISPLAY", "wayland-7"}, {"DISPLAY", x_display}},
       "velune: no Wayland display to show on (WAYLAND_DISPLAY names no running compositor)\n"},
      {"the saver, neither display there",
       {"/s"},
       {{"WAYLAND_DISPLAY", "wayland-7"}, {"DISPLAY", ""}},
       "velune: no display to show a window on (DISPLAY is not set, and WAYLAND_DISPLAY names "
       "no running compositor)\n"},
  };
  for (const Case& item : cases) {
    SCOPED_TRACE(item.name);
    ProcessSpec spec{VELUNE_PROGRAM, item.arguments, item.environment};
    spec.environment["XDG_RUNTIME_DIR"] = runtime.path().string();
    start(spec);
    EXPECT_TRUE(ends_without_a_window()) << log();
    EXPECT_EQ(velune->wait_for_exit(), exited_with(kNoDisplayStatus)) << log();
    EXPECT_EQ(velune->standard_error(), item.line);
  }
}

}  // namespace
}  // namespace velune::e2e
