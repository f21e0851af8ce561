// The configuration window's live preview and Preview on a Wayland desktop
// without X (the private headless sway): the pane, drawn in the window's own
// process, lays the selected page out at the output's width; Alt+P covers
// the output with the unsaved choice until a key ends it, writes nothing,
// and the window is there again; closing it leaves nothing running.
#include <thread>

#include "wayland/sway_saver.h"

namespace velune::e2e {
namespace {

// fixtures/monitor-width.html: green where the page is laid out at least
// 1200 CSS pixels wide, purple where narrower, red once input reached it.
std::string width_page_text() {
  return read_text_file(std::filesystem::path(VELUNE_CONFIG_FIXTURES) / "monitor-width.html");
}
constexpr Rgb kWide{0x2E, 0x8B, 0x57};

class SwayConfigPreviewTest : public SwaySaverTest {};

TEST_F(SwayConfigPreviewTest, ThePaneAndPreviewShowTheUnsavedChoiceAsTheOutputLaysItOut) {
  const SwayOutput screen = outputs().at(0);
  ASSERT_GE(screen.area.width, 1200) << "the output is narrower than the page's threshold";
  ASSERT_TRUE(sway({"focus", "output", screen.name}));
  const std::string page = file_address(files.write("pages/width.html", width_page_text()));
  const std::string config = "{\"custom_sources\":[{\"uri\":\"" + page +
                             "\",\"name\":\"Width\"}],\"selected_uri\":\"" + page + "\"}";
  files.write("config/velune/config.json", config);
  start(ProcessSpec{VELUNE_PROGRAM, {"/c"}, sway_client_environment()});

  // The pane: a patch of the wide colour, in the output's proportions.
  std::optional<Box> pane;
  const bool shown = wait_until([&] {
    pane = largest_patch(output_image(screen), kWide, 3,
                         Box{0, 0, screen.area.width, screen.area.height});
    return pane && pane->width > 200;
  });
  save_png(output_image(screen), "wayland-config-window-pane");
  ASSERT_TRUE(shown) << "the pane never showed the page at the output's width\n" << log();
  const double proportions = static_cast<double>(pane->width) / pane->height;
  EXPECT_NEAR(proportions, static_cast<double>(screen.area.width) / screen.area.height, 0.05);

  // Alt+P: the whole output, until a key.
  type_keys({"-M", "alt", "p", "-m", "alt"});
  const bool covered = wait_until([&] { return output_image(screen).share(kWide, 3) > 0.99; });
  save_png(output_image(screen), "wayland-config-window-preview");
  ASSERT_TRUE(covered) << "Preview does not cover the output\n" << log();
  std::this_thread::sleep_for(milliseconds{1000});  // the guard arms half a second after
  type_keys({"a"});
  ASSERT_TRUE(wait_until([&] {
    const Image now = output_image(screen);
    return now.share(kWide, 3) < 0.5 && now.share(kWide, 3) > 0.02;
  })) << "the window did not come back\n"
      << log();
  EXPECT_FALSE(velune->has_exited()) << log();
  EXPECT_EQ(read_text_file(config_home / "velune" / "config.json"), config);
  EXPECT_FALSE(std::filesystem::exists(config_home / "velune" / "rotation.json"));

  ASSERT_TRUE(sway({"[title=\"Velune Configuration\"]", "kill"}));
  EXPECT_EQ(velune->wait_for_exit(), exited_with(0)) << log();
  EXPECT_EQ(read_text_file(config_home / "velune" / "config.json"), config);
  expect_no_process_left();
}

}  // namespace
}  // namespace velune::e2e
