// What a file or a page may try against the program itself, in every
// screen-saver mode: settings that are no file or never end must not hang
// the program or fill its memory, a page that calls the program's
// functions without end must leave its memory flat, and no page in a
// saver's window may take the user's pointer.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fstream>
#include <functional>
#include <thread>

#include "screen_saver/support.h"

namespace velune::e2e {
namespace {

namespace fs = std::filesystem;

constexpr int kParentLeft = 300;
constexpr int kParentTop = 200;
constexpr int kParentWidth = 320;
constexpr int kParentHeight = 240;

class HostileInputTest : public SaverTest {
 protected:
  fs::path settings_file() const { return config_home / "velune" / "config.json"; }

  // The program's resident memory in kB, from its own status file.
  long resident_kb() const {
    std::ifstream status("/proc/" + std::to_string(velune->pid()) + "/status");
    for (std::string line; std::getline(status, line);) {
      if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    }
    return -1;
  }

  // Samples the memory once a second for 30 s while the page floods, and
  // expects it flat: the median of the last five samples within a few MB of
  // the first five's (medians, so a collection under way or a loaded
  // machine moves nothing; without a bound the program grew by hundreds of
  // MB in that time).
  void expect_memory_flat_for_30_seconds() {
    std::vector<long> samples;
    for (int second = 0; second < 30; ++second) {
      std::this_thread::sleep_for(milliseconds{1000});
      ASSERT_FALSE(velune->has_exited()) << log();
      samples.push_back(resident_kb());
    }
    const auto median_of = [](std::vector<long> five) {
      std::sort(five.begin(), five.end());
      return five[2];
    };
    const long first = median_of({samples.begin(), samples.begin() + 5});
    const long last = median_of({samples.end() - 5, samples.end()});
    std::string trace;
    for (const long sample : samples) trace += std::to_string(sample) + " ";
    EXPECT_LT(last - first, 16 * 1024) << "kB over 30 s: " << trace;
  }
};

// How a mode is started, with the parent window a preview draws into.
struct ModeCase {
  const char* name;
  std::function<ProcessSpec(WindowId parent)> spec;
  const char* title;
};

const ModeCase kModes[] = {
    {"show",
     [](WindowId) {
       return ProcessSpec{VELUNE_PROGRAM, {"/s"}, {}};
     },
     kSaverTitle},
    {"configuration",
     [](WindowId) {
       return ProcessSpec{VELUNE_PROGRAM, {"/c"}, {}};
     },
     "Velune Configuration"},
    {"preview",
     [](WindowId parent) {
       return ProcessSpec{VELUNE_PROGRAM, {"/p", std::to_string(parent)}, {}};
     },
     kSaverTitle},
    {"host's -root",
     [](WindowId parent) {
       return ProcessSpec{
           VELUNE_PROGRAM, {"-root"}, {{"XSCREENSAVER_WINDOW", std::to_string(parent)}}};
     },
     kSaverTitle},
};

// Settings that are no regular file, or one that never ends: the program
// starts at once with the defaults, says why in one line, and a stop
// signal ends it as usual. (A FIFO used to block every mode before its
// window, deaf to SIGTERM; /dev/zero filled the memory.)
TEST_F(HostileInputTest, UnusableSettingsFilesGiveTheDefaultsAtOnceInEveryMode) {
  struct FileCase {
    const char* name;
    std::function<void(const fs::path&)> make;
    const char* reason;
  };
  const FileCase kinds[] = {
      {"FIFO", [](const fs::path& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); },
       "(a FIFO, not a regular file)"},
      {"link to /dev/zero", [](const fs::path& path) { fs::create_symlink("/dev/zero", path); },
       "(a character device, not a regular file)"},
      {"2 GB sparse file",
       [](const fs::path& path) {
         std::ofstream{path};
         fs::resize_file(path, std::uintmax_t{2} << 30);
       },
       "(larger than 16 MiB)"},
  };
  PlainWindow parent(*x, kParentLeft, kParentTop, kParentWidth, kParentHeight, kParentGreenPixel,
                     "preview parent");
  for (const FileCase& file : kinds) {
    for (const ModeCase& mode : kModes) {
      SCOPED_TRACE(std::string(file.name) + ", " + mode.name);
      fs::remove(settings_file());
      fs::create_directories(settings_file().parent_path());
      file.make(settings_file());
      start(mode.spec(parent.id()));
      const pid_t pid = velune->pid();
      const auto window = x->wait_for_window(
          [&](const WindowInfo& info) { return info.pid == pid && info.title == mode.title; });
      ASSERT_TRUE(window) << log();
      const std::string line =
          "velune: " + settings_file().string() + " is not used " + file.reason;
      EXPECT_TRUE(wait_until([&] {
        return velune->standard_error().find(line) != std::string::npos;
      })) << log();
      velune->send_signal(SIGTERM);
      EXPECT_EQ(velune->wait_for_exit(kShortTimeout), exited_with(0)) << log();
      velune.reset();
    }
  }
}

// A saver page that calls ready (and in a preview quit, which does nothing
// there) without end, with arguments of a megabyte or of none: the program
// keeps nothing of the calls, and the run still ends as it should.
TEST_F(HostileInputTest, APageFloodingItsCallsLeavesTheProgramsMemoryFlat) {
  struct FloodCase {
    const char* name;
    bool preview;
    const char* names;
    const char* bytes;
  };
  const FloodCase cases[] = {
      {"show, ready with a megabyte", false, R"(["ready"])", "1048576"},
      {"preview, ready and quit", true, R"(["ready", "quit"])", "0"},
  };
  for (const FloodCase& item : cases) {
    SCOPED_TRACE(item.name);
    std::optional<PlainWindow> parent;
    if (item.preview) {
      parent.emplace(*x, kParentLeft, kParentTop, kParentWidth, kParentHeight, kParentGreenPixel,
                     "preview parent");
    }
    select_source(file_address(
        fixture_page("flood-page.html", {{"NAMES", item.names}, {"BYTES", item.bytes}})));
    start_velune(item.preview ? std::vector<std::string>{"/p", std::to_string(parent->id())}
                              : std::vector<std::string>{"/s"});
    const auto window = wait_for_saver_window();
    ASSERT_TRUE(window) << log();
    ASSERT_TRUE(wait_for_focus(window->id)) << log();  // ready has come through
    expect_memory_flat_for_30_seconds();
    if (item.preview) {
      parent->destroy();
    } else {
      perform(*x, Step{Input::key});
    }
    EXPECT_EQ(velune->wait_for_exit(kShortTimeout * 2), exited_with(0)) << log();
    velune.reset();
  }
}

// A click in a preview (or any saver window) must not let the page hold
// the user's pointer: the engine would grant it, until Esc.
TEST_F(HostileInputTest, NoSaverPageMayLockThePointer) {
  PlainWindow parent(*x, kParentLeft, kParentTop, kParentWidth, kParentHeight, kParentGreenPixel,
                     "preview parent");
  select_source(file_address(fixture_page("pointer-lock-page.html")));
  start_velune({"/p", std::to_string(parent.id())});
  const auto window = wait_for_saver_window();
  ASSERT_TRUE(window) << log();
  ASSERT_TRUE(wait_for_focus(window->id)) << log();
  const int click_x = kParentLeft + kParentWidth / 2;
  const int click_y = kParentTop + kParentHeight / 2;
  ASSERT_TRUE(wait_for_pixel(click_x, click_y, kStatusPageBlue, kStartupTimeout)) << log();
  ASSERT_TRUE(still_running_after(milliseconds{1000})) << "armed by now\n" << log();
  x->move_pointer_to(click_x, click_y);
  perform(*x, Step{Input::click, click_x, click_y});
  EXPECT_TRUE(wait_for_pixel(click_x, click_y, kOlive, kStartupTimeout))
      << "the page's request was not refused\n"
      << log();
  save_png(capture(*x, kParentLeft, kParentTop, kParentWidth, kParentHeight),
           "pointer-lock-refused");
  parent.destroy();
  EXPECT_EQ(velune->wait_for_exit(kShortTimeout), exited_with(0)) << log();
}

}  // namespace
}  // namespace velune::e2e
