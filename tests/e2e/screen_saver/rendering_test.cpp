// The rendering chosen for a run reaches the engine. WebKit's GPU
// compositing on a machine without a GPU runs on Mesa's llvmpipe, whose
// threads in the web process are named "llvmpipe-N"; painting in software
// starts none. Xvfb has no GPU, so a run left to itself paints in software,
// and VELUNE_RENDERING forces either way.
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "screen_saver/support.h"

namespace velune::e2e {
namespace {

// Threads named llvmpipe-N in the session's WebKit processes.
int llvmpipe_threads(pid_t session) {
  int count = 0;
  for (const ProcessEntry& entry : live_webkit_processes_in_session(session)) {
    const std::filesystem::path tasks = "/proc/" + std::to_string(entry.pid) + "/task";
    std::error_code ignored;
    for (const auto& task : std::filesystem::directory_iterator(tasks, ignored)) {
      if (read_text_file(task.path() / "comm").starts_with("llvmpipe")) ++count;
    }
  }
  return count;
}

using SaverRenderingTest = SaverTest;

TEST_F(SaverRenderingTest, TheEnginesGpuCompositingRunsOnlyWhereTheRenderingIsGpu) {
  struct Case {
    const char* name;
    std::optional<std::string> variable;
    bool compositing;
  };
  const Case cases[] = {
      {"left to itself on Xvfb", std::nullopt, false},
      {"software forced", "software", false},
      {"GPU forced", "gpu", true},
  };
  select_source(file_address(status_page()));
  for (const Case& item : cases) {
    SCOPED_TRACE(item.name);
    ProcessSpec spec{VELUNE_PROGRAM, {"/s"}, {}};
    if (item.variable) spec.environment["VELUNE_RENDERING"] = *item.variable;
    start(spec);
    ASSERT_TRUE(wait_for_pixel(x->screen_width() / 2, x->screen_height() / 2, kStatusPageBlue,
                               kStartupTimeout))
        << log();
    if (item.compositing) {
      EXPECT_TRUE(wait_until([&] { return llvmpipe_threads(velune->session()) > 0; }))
          << "the page is not composited on the GPU path";
    } else {
      // Drawn, and a moment more for anything that starts late.
      std::this_thread::sleep_for(milliseconds{1000});
      EXPECT_EQ(llvmpipe_threads(velune->session()), 0) << "the page is composited";
    }
    velune.reset();
  }
}

}  // namespace
}  // namespace velune::e2e
