// The configuration window's page keeps no website data: it leaves nothing
// in the folders where the screen saver's pages keep their sign-ins (the
// engine's default store would make them there, open to others).
#include "config_window/support.h"

namespace velune::e2e {
namespace {

TEST_F(ConfigWindowTest, LeavesNothingInTheWebsiteDataFolders) {
  const TempDir base("velune-config-data");
  const std::filesystem::path data = base.path() / "data";
  const std::filesystem::path cache = base.path() / "cache";
  start({"/c"}, {{"XDG_DATA_HOME", data.string()}, {"XDG_CACHE_HOME", cache.string()}});
  wait_for_window();
  wait_for_page();
  x->request_close(window.id);
  EXPECT_EQ(program->wait_for_exit(), exited_with(0)) << program_log();
  EXPECT_FALSE(std::filesystem::exists(data / "velune"));
  EXPECT_FALSE(std::filesystem::exists(cache / "velune"));
}

}  // namespace
}  // namespace velune::e2e
