// The organisation's policies in the screen-saver modes of the real
// program, from the real policy folder: a locked selection wins over the
// user's in "/s", "/p" and "-root", and a policy file others may write is
// ignored with its line; a locked rotation runs; a defaults file along
// $XDG_CONFIG_DIRS seeds a user without a file of their own, and not one
// with a file.
#include <cstdio>

#include "screen_saver/support.h"
#include "support/managed_policy_folder.h"
#include "text/escape.h"

namespace velune::e2e {
namespace {

using testing_support::ManagedPolicyFolder;

// The colours lie far apart, so a single pixel tells which page is showing.
constexpr Rgb kRed{0xC0, 0x30, 0x30};
constexpr Rgb kGreen{0x30, 0xA0, 0x40};
constexpr Rgb kBlue{0x30, 0x50, 0xC0};

// The area of the foreign windows. shows() samples its middle, which is the pixel at 340,235.
constexpr int kHostLeft = 240;
constexpr int kHostTop = 160;
constexpr int kHostWidth = 200;
constexpr int kHostHeight = 150;

class PolicyLockTest : public SaverTest {
 protected:
  void SetUp() override {
    SaverTest::SetUp();
    // A skip in the base's SetUp only returns from that function, so it has to be checked for here
    // before going on.
    if (IsSkipped()) return;
    if (!ManagedPolicyFolder::available()) GTEST_SKIP() << "the policy folder needs root";
    policies = std::make_unique<ManagedPolicyFolder>();
  }
  void TearDown() override {
    // The program first: it must not outlive the folder it reads.
    velune.reset();
    policies.reset();
  }

  // Makes a page filled with one colour and returns its address; kRed becomes "rgb(192,48,48)".
  // The name becomes the file's name, so pages that exist side by side in one test need different
  // names.
  std::string colour_page(const std::string& name, Rgb colour) {
    char css[32];
    std::snprintf(css, sizeof css, "rgb(%d,%d,%d)", colour.red, colour.green, colour.blue);
    return file_address(fixture_page("plain-colour.html", {{"COLOUR", css}}, name + ".html"));
  }

  // The colour fills the middle of the area (the whole screen by default).
  bool shows(Rgb colour, int left = 0, int top = 0, int width = 0, int height = 0) const {
    // A width of 0 stands for the whole screen and replaces the height as well.
    if (width == 0) {
      width = x->screen_width();
      height = x->screen_height();
    }
    // Waits for the pixel instead of reading it once, since the page may still be loading when the
    // window appears.
    return wait_for_pixel(left + width / 2, top + height / 2, colour, kStartupTimeout);
  }

  std::unique_ptr<ManagedPolicyFolder> policies;
};

// The id with a 0x prefix and capital digits: 27262979 gives "0x1A00003".
std::string hex(WindowId window) {
  char text[32];
  std::snprintf(text, sizeof text, "0x%lX", window);
  return text;
}

TEST_F(PolicyLockTest, ALockedSelectionWinsOverTheUsersInEveryModeAndAnOpenFileIsIgnored) {
  select_source(colour_page("users", kRed));
  // json_string supplies the quotes around the address, so none are written here.
  policies->write("50-site.json",
                  "{\"selected_uri\": " + json_string(colour_page("site", kGreen)) + "}");
  // The name sorts after 50-site.json, so blue would show if this file were read like the others.
  const auto open = policies->write(
      "60-open.json", "{\"selected_uri\": " + json_string(colour_page("open", kBlue)) + "}",
      std::filesystem::perms(0666));
  // Compared for equality after each mode, so the line must appear exactly once per run with
  // nothing beside it.
  const std::string ignored = "velune: the policy file " + open.string() +
                              " is ignored: its group or others may write it (mode 0666)\n";

  start_velune({"/s"});
  ASSERT_TRUE(wait_for_saver_window()) << log();
  EXPECT_TRUE(shows(kGreen)) << log();
  save_png(capture_screen(*x), "policy-locked-selection-show");
  EXPECT_EQ(velune->standard_error(), ignored);
  // Ends this run before the next mode starts, so the next window found and the next output read
  // belong to the new process.
  velune.reset();

  const PlainWindow preview(*x, kHostLeft, kHostTop, kHostWidth, kHostHeight, kParentGreenPixel);
  start_velune({"/p", std::to_string(preview.id())});
  ASSERT_TRUE(wait_for_saver_window()) << log();
  EXPECT_TRUE(shows(kGreen, kHostLeft, kHostTop, kHostWidth, kHostHeight)) << log();
  EXPECT_EQ(velune->standard_error(), ignored);
  velune.reset();

  // Covers the same place as the preview window, which still exists; created later, it is stacked
  // above it.
  const PlainWindow host(*x, kHostLeft, kHostTop, kHostWidth, kHostHeight, kOlivePixel);
  // This mode gets its window from the environment, in hexadecimal, where "/p" takes a decimal
  // argument.
  start(ProcessSpec{VELUNE_PROGRAM, {"-root"}, {{"XSCREENSAVER_WINDOW", hex(host.id())}}});
  ASSERT_TRUE(wait_for_saver_window()) << log();
  EXPECT_TRUE(shows(kGreen, kHostLeft, kHostTop, kHostWidth, kHostHeight)) << log();
  save_png(capture(*x, kHostLeft, kHostTop, kHostWidth, kHostHeight),
           "policy-locked-selection-root");
  EXPECT_EQ(velune->standard_error(), ignored);
}

TEST_F(PolicyLockTest, ALockedRotationRunsInPlaceOfTheUsersSelection) {
  select_source(colour_page("users", kBlue));
  // The user has turned rotation off, so pages that change can only come from the policy.
  files.write(
      "config/velune/rotation.json",
      R"({"enabled": false, "pages": [{"uri": "screensavers/default/index.html", "seconds": 0}]})");
  policies->write("50-site.json",
                  "{\"rotation\": {\"enabled\": true, \"pages\": [{\"uri\": " +
                      json_string(colour_page("first", kRed)) + ", \"seconds\": 2}, {\"uri\": " +
                      json_string(colour_page("second", kGreen)) + ", \"seconds\": 2}]}}");
  start_velune({"/s"});
  ASSERT_TRUE(wait_for_saver_window()) << log();
  // The order of the two checks matters: red and then green shows that the rotation starts with
  // its first page and moves on after its 2 seconds.
  EXPECT_TRUE(shows(kRed)) << log();
  EXPECT_TRUE(shows(kGreen)) << log();
  EXPECT_EQ(velune->standard_error(), "");
}

TEST_F(PolicyLockTest, ADefaultsFileSeedsAUserWithoutAFileOfTheirOwnOnly) {
  // Nothing is written under "site", so the program has to pass over the first directory and find
  // the file in the second.
  const std::string dirs = (files.path() / "site").string() + ":" + (files.path() / "xdg").string();
  files.write("xdg/velune/config.json", "{\"custom_sources\": [], \"selected_uri\": " +
                                            json_string(colour_page("defaults", kGreen)) + "}");
  struct Case {
    const char* name;
    bool own_file;
    Rgb shown;
  };
  // The case without a file has to run first: the user's selection made for the second case stays
  // in the scratch directory.
  for (const Case& item :
       {Case{"no file of the user's", false, kGreen}, Case{"the user's own file", true, kRed}}) {
    SCOPED_TRACE(item.name);
    if (item.own_file) select_source(colour_page("users", kRed));
    start(ProcessSpec{VELUNE_PROGRAM, {"/s"}, {{"XDG_CONFIG_DIRS", dirs}}});
    ASSERT_TRUE(wait_for_saver_window()) << log();
    EXPECT_TRUE(shows(item.shown)) << log();
    velune.reset();
  }
}

}  // namespace
}  // namespace velune::e2e
