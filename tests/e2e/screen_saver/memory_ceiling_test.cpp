// A page that allocates without end is ended at the memory ceiling (set low
// here, 400 MiB, through VELUNE_PAGE_MEMORY_MIB), comes back as a fresh
// copy, and when it outgrows the ceiling again the default saver takes its
// place; a key still ends the run. The machine stays safe throughout: no web
// process of the run grows past 2 GiB (the page stops by itself at 4 GiB,
// so a ceiling that does not work fails here instead of taking the
// machine), and the memory the kernel calls available never falls below
// 1 GiB. Nothing but the page or the default saver is ever on screen once
// the page has shown: no frame of the desktop while either replaces it.

#include "screen_saver/frame_looks.h"
#include "screen_saver/support.h"

namespace velune::e2e {
namespace {

constexpr std::uint64_t kMib = 1024 * 1024;

// Resident bytes of the largest live WebKit process of the session.
std::uint64_t largest_web_process(pid_t session) {
  std::uint64_t largest = 0;
  for (const ProcessEntry& entry : live_webkit_processes_in_session(session)) {
    largest = std::max(largest,
                       proc_field_bytes("/proc/" + std::to_string(entry.pid) + "/status", "VmRSS"));
  }
  return largest;
}

class MemoryCeilingTest : public SaverTest {
 protected:
  std::string own_lines() const { return e2e::own_lines(velune->standard_error()); }

  // Waits for the condition, watching the machine meanwhile, and the
  // screen once the page has shown.
  bool watching(const std::function<bool()>& condition) {
    return wait_until(
        [&] {
          largest_seen = std::max(largest_seen, largest_web_process(velune->session()));
          const std::uint64_t available = proc_field_bytes("/proc/meminfo", "MemAvailable");
          if (available > 0) least_available = std::min(least_available, available);
          if (page_shown) looks.push_back(look_of(sampled_rows(*x), {{"P", kOlive}}));
          if (page_shown && looks.back() == "bad" && !bad_saved) {
            bad_saved = true;
            save_png(capture_screen(*x), "memory-ceiling-bad");
          }
          return condition();
        },
        kStartupTimeout * 2, milliseconds{20});
  }

  std::uint64_t largest_seen = 0;
  std::uint64_t least_available = UINT64_MAX;
  bool page_shown = false;
  bool bad_saved = false;
  std::vector<std::string> looks;
};

TEST_F(MemoryCeilingTest, APageThatAllocatesWithoutEndComesBackThenGivesWayToTheDefaultSaver) {
  select_source(file_address(fixture_page("allocates-without-end.html")));
  // The desktop under the saver's windows, in a colour of its own: no frame
  // may show it once the page has.
  const auto desktop = desktop_stand_in(*x);
  start(ProcessSpec{VELUNE_PROGRAM, {"/s"}, {{"VELUNE_PAGE_MEMORY_MIB", "400"}}});
  const int middle_x = x->screen_width() / 2;
  const int middle_y = x->screen_height() / 2;
  ASSERT_TRUE(watching([&] { return is_near(pixel(middle_x, middle_y), kOlive, 2); })) << log();
  page_shown = true;

  const std::string fresh_copy =
      "velune: the page outgrew its memory; a fresh copy takes its place\n";
  ASSERT_TRUE(watching([&] { return own_lines() == fresh_copy; })) << log();
  // The same page again, until it outgrows the ceiling a second time.
  EXPECT_TRUE(watching(
      [&] { return is_near(pixel(middle_x, middle_y), kOlive, 2) || own_lines() != fresh_copy; }));
  ASSERT_TRUE(watching([&] {
    return own_lines() == fresh_copy +
                              "velune: the page outgrew its memory again; the default screen "
                              "saver takes its place\n";
  })) << log();
  Image screen;
  EXPECT_TRUE(watching([&] {
    screen = capture_screen(*x);
    return shows_the_wordmark(screen);
  }));
  save_png(screen, "memory-ceiling-default-saver");
  // The page, its fresh copy over its last picture, then the default saver
  // in the same window: black until it has drawn.
  EXPECT_EQ(describe_looks(looks), "P D") << log();

  EXPECT_LT(largest_seen, 2048 * kMib) << "a web process grew past the ceiling";
  EXPECT_GT(least_available, 1024 * kMib) << "the machine ran short of memory";
  x->key_tap("a");
  EXPECT_EQ(velune->wait_for_exit(kShortTimeout), exited_with(0)) << log();
  expect_no_process_left();
}

}  // namespace
}  // namespace velune::e2e
