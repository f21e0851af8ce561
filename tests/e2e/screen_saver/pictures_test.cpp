// The list's pictures of pages, as the configuration window will have them
// taken: `velune --take-pictures` with addresses on its standard input
// pictures a loopback page off screen (nothing of it on the screen) at the
// monitor's shape within 96 x 54, keeps it in a private folder of the cache
// under the hash of its address, says why a page had none, uses a fresh
// picture again without loading the page, and takes none while a
// full-screen run of the saver is live.
#include <sys/stat.h>

#include "pictures/picture_rules.h"
#include "screen_saver/support.h"

namespace velune::e2e {
namespace {

namespace fs = std::filesystem;

constexpr Rgb kWallTeal{0x20, 0x90, 0x90};
constexpr Rgb kWallAmber{0xE0, 0xA0, 0x20};

class PicturesTest : public SaverTest {
 protected:
  void SetUp() override {
    SaverTest::SetUp();
    if (IsSkipped()) return;
    // Teal above, amber below: the picture shows the page's own layout.
    server.serve("/wall.html", "text/html",
                 "<!doctype html><style>html,body{margin:0;height:100%}</style>"
                 "<div style=\"height:50%;background:#209090\"></div>"
                 "<div style=\"height:50%;background:#e0a020\"></div>");
    wall = server.address("/wall.html");
    // Its own session folder: another test's saver must not count as live.
    fs::create_directories(files.path() / "run");
    fs::permissions(files.path() / "run", fs::perms::owner_all);
  }

  std::map<std::string, std::string> environment() const {
    return {{"XDG_CACHE_HOME", (files.path() / "cache").string()},
            {"XDG_DATA_HOME", (files.path() / "data").string()},
            {"XDG_RUNTIME_DIR", (files.path() / "run").string()}};
  }

  // The taker with the addresses on its standard input; its end.
  std::unique_ptr<Process> take(const std::string& addresses, bool again = false) {
    const fs::path input = files.write("addresses.txt", addresses);
    std::string command = "exec \"$0\" --take-pictures";
    if (again) command += " --again";
    auto taker = std::make_unique<Process>(ProcessSpec{
        "/bin/sh", {"-c", command + " < \"$1\"", VELUNE_PROGRAM, input.string()}, environment()});
    taker->wait_for_exit(kStartupTimeout);
    return taker;
  }

  fs::path picture_of(const std::string& address) const {
    return files.path() / "cache/velune/thumbnails" / picture_file_name(address);
  }

  // The PNG's pixels, as ImageMagick reads them.
  Image read_picture(const fs::path& file) const {
    Process convert(ProcessSpec{"/usr/bin/convert", {file.string(), "-depth", "8", "rgb:-"}, {}});
    convert.wait_for_exit(kShortTimeout);
    const std::string bytes = read_text_file(file);
    Image image;
    if (bytes.size() < 24) return image;
    const auto number = [&](std::size_t at) {
      return (static_cast<unsigned char>(bytes[at]) << 24) |
             (static_cast<unsigned char>(bytes[at + 1]) << 16) |
             (static_cast<unsigned char>(bytes[at + 2]) << 8) |
             static_cast<unsigned char>(bytes[at + 3]);
    };
    image.width = number(16);  // the header's width and height
    image.height = number(20);
    const std::string rgb = convert.standard_output();
    image.rgb.assign(rgb.begin(), rgb.end());
    if (image.rgb.size() != static_cast<std::size_t>(image.width * image.height * 3)) return {};
    return image;
  }

  std::string wall;
};

TEST_F(PicturesTest, APictureOfALoopbackPageIsTakenOffScreenAndUsedAgainWhileFresh) {
  const std::string closed = "http://127.0.0.1:" + std::to_string(closed_port()) + "/";
  const TopLevelMapWatch mapped(*x);
  auto taker = take(wall + "\n" + closed + "\n" + wall + "\n");
  ASSERT_EQ(taker->wait_for_exit(), exited_with(0)) << taker->standard_error();
  // Nothing of it on the screen (GTK's own 1 x 1 window at -1, -1 aside).
  for (const WindowId window : mapped.mapped()) {
    const auto info = x->info(window);
    if (!info) continue;
    EXPECT_TRUE(info->x + info->width <= 0 || info->y + info->height <= 0)
        << "a window on screen: " << info->title << " " << info->width << "x" << info->height << "+"
        << info->x << "+" << info->y;
  }
  const fs::path file = picture_of(wall);
  EXPECT_EQ(taker->standard_output(),
            "{\"uri\":\"" + wall + "\",\"picture\":\"taken\",\"file\":\"" + file.string() +
                "\"}\n{\"uri\":\"" + closed +
                "\",\"picture\":\"failed\",\"reason\":\"the page could not be loaded: Could not "
                "connect to 127.0.0.1: Connection refused\"}\n");
  struct stat folder {};
  ASSERT_EQ(stat(file.parent_path().c_str(), &folder), 0);
  EXPECT_EQ(folder.st_mode & 07777, 0700u);

  const Image picture = read_picture(file);
  // The test display is 1280 x 800: 86 x 54 keeps its shape.
  ASSERT_EQ(picture.width, 86);
  ASSERT_EQ(picture.height, 54);
  save_png(picture, "picture-of-a-loopback-page");
  EXPECT_TRUE(is_near(picture.pixel(43, 10), kWallTeal, 8)) << describe(picture.pixel(43, 10));
  EXPECT_TRUE(is_near(picture.pixel(43, 44), kWallAmber, 8)) << describe(picture.pixel(43, 44));

  // Fresh: used as it is, the page not loaded again.
  server.forget_requests();
  const auto written = fs::last_write_time(file);
  taker = take(wall + "\n");
  ASSERT_EQ(taker->wait_for_exit(), exited_with(0)) << taker->standard_error();
  EXPECT_EQ(
      taker->standard_output(),
      "{\"uri\":\"" + wall + "\",\"picture\":\"fresh\",\"file\":\"" + file.string() + "\"}\n");
  EXPECT_TRUE(server.requests().empty());
  EXPECT_EQ(fs::last_write_time(file), written);

  // A week old: taken again.
  fs::last_write_time(file, written - std::chrono::hours{24 * 7 + 1});
  taker = take(wall + "\n");
  EXPECT_NE(taker->standard_output().find("\"picture\":\"taken\""), std::string::npos);
  EXPECT_GT(fs::last_write_time(file), written - std::chrono::hours{1});
}

TEST_F(PicturesTest, NoneIsTakenWhileAFullScreenRunIsLive) {
  select_source(wall);
  ProcessSpec saver{VELUNE_PROGRAM, {"/s"}, environment()};
  start(saver);
  ASSERT_TRUE(wait_for_saver_window()) << log();
  ASSERT_TRUE(server.wait_for_request("/wall.html")) << log();
  server.forget_requests();
  const auto taker = take(wall + "\n", true);
  EXPECT_EQ(taker->wait_for_exit(), exited_with(75));
  EXPECT_EQ(taker->standard_error(),
            "velune: a full-screen run of Velune is live; pictures are taken later\n");
  EXPECT_TRUE(server.requests().empty());
  EXPECT_FALSE(fs::exists(picture_of(wall)));
  ASSERT_TRUE(still_running_after(milliseconds{1000})) << log();
  x->key_tap("a");
  EXPECT_EQ(velune->wait_for_exit(kShortTimeout), exited_with(0)) << log();
}

}  // namespace
}  // namespace velune::e2e
