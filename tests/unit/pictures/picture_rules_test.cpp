// The pictures' rules: their size for a monitor's shape, one file per
// address named by its hash, when one is fresh, and the addresses a taker
// reads; and the mark a full-screen run holds, seen from another process.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "assets/assets.h"
#include "pictures/picture_rules.h"
#include "settings/builtin_catalogue.h"
#include "settings/file_lock.h"
#include "settings/full_screen_runs.h"
#include "support/environment_variable.h"
#include "support/temp_dir.h"

namespace velune {
namespace {

namespace fs = std::filesystem;
using testing_support::EnvironmentVariable;
using testing_support::TempDir;

// The box is 96 by 54. The tighter side sets the scale and the other follows the monitor's shape.
TEST(PictureSize, TheMonitorsShapeWithinTheBox) {
  EXPECT_EQ(picture_size(1920, 1080), (PictureSize{96, 54}));
  EXPECT_EQ(picture_size(3840, 2160), (PictureSize{96, 54}));
  // Taller than 16:9, so the height binds: 1024 * 54 / 768 = 72.
  EXPECT_EQ(picture_size(1024, 768), (PictureSize{72, 54}));
  // 1280 * 54 / 800 = 86.4, rounded down to 86.
  EXPECT_EQ(picture_size(1280, 800), (PictureSize{86, 54}));
  // Wider than 16:9, so the width binds: 1080 * 96 / 2560 = 40.5, and the half goes up to 41.
  EXPECT_EQ(picture_size(2560, 1080), (PictureSize{96, 41}));
  EXPECT_EQ(picture_size(1080, 1920), (PictureSize{30, 54}));  // a monitor turned on its side
  // 10 * 96 / 10000 is about 0.1, which would round to nothing; a side is at least 1.
  EXPECT_EQ(picture_size(10000, 10), (PictureSize{96, 1}));
  // A monitor without a size has no shape to keep and gets the whole box, with no division by
  // zero.
  EXPECT_EQ(picture_size(0, 0), (PictureSize{96, 54}));
}

TEST(PictureFile, OneFilePerAddressNamedByItsSha256) {
  // sha256("") and sha256("abc"), as any tool gives them.
  EXPECT_EQ(picture_file_name(""),
            "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855.png");
  EXPECT_EQ(picture_file_name("abc"),
            "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad.png");
  // The address is hashed as it is written: a closing slash alone makes another file.
  EXPECT_NE(picture_file_name("https://a.example/"), picture_file_name("https://a.example"));
}

TEST(BuiltinPictures, EveryBuiltInSaverShipsOneOfTheBoxsSize) {
  // The picture lies beside the saver's page, so only the last part of the path changes.
  EXPECT_EQ(builtin_picture_path("screensavers/default/index.html"),
            "screensavers/default/picture.png");
  // Only a page directly in a saver's own folder has one. A deeper folder, or a web address that
  // merely ends like a saver's path, gives nothing.
  EXPECT_EQ(builtin_picture_path("screensavers/a/b/index.html"), std::nullopt);
  EXPECT_EQ(builtin_picture_path("https://example.org/screensavers/x/index.html"), std::nullopt);
  const auto savers = list_builtin_sources();
  // With an empty catalogue the loop below would pass without checking anything.
  ASSERT_FALSE(savers.empty());
  for (const Source& saver : savers) {
    const auto path = builtin_picture_path(saver.uri);
    ASSERT_TRUE(path) << saver.uri;
    const auto file = Assets::get(*path);
    ASSERT_TRUE(file) << *path << " is missing: make it with scripts/make-builtin-pictures.sh";
    const std::string_view png = file->data;
    // A PNG starts with 8 bytes of signature, then the first chunk's length and type (4 each), its
    // width at 16 and its height at 20. The reads below go up to byte 23, so 24 bytes must be
    // there.
    ASSERT_GE(png.size(), 24u);
    EXPECT_EQ(png.substr(0, 8), std::string_view("\x89PNG\r\n\x1a\n", 8));
    // Takes the low two bytes of a four-byte big-endian number, enough for sizes up to 65535: 96
    // is stored as 00 00 00 60, so the bytes at +2 and +3 give 0 * 256 + 96. The casts keep a byte
    // of 0x80 or more from turning negative.
    const auto number = [&](std::size_t at) {
      return (static_cast<unsigned char>(png[at + 2]) << 8) |
             static_cast<unsigned char>(png[at + 3]);
    };
    // The header's width and height, as a 16:9 monitor's picture.
    EXPECT_EQ((PictureSize{number(16), number(20)}), picture_size(1920, 1080)) << *path;
  }
}

TEST(PictureFile, KeptInAPrivateFolderOfTheCache) {
  TempDir cache;
  // Must be set before the folder is asked for, so that the test works in its own cache and not in
  // the user's.
  EnvironmentVariable xdg{"XDG_CACHE_HOME", cache.path().c_str()};
  const auto folder = pictures_folder();
  ASSERT_TRUE(folder);
  EXPECT_EQ(*folder, cache.path() / "velune" / "thumbnails");
  // The mode is compared whole: the folder must exist already and give group and others nothing.
  EXPECT_EQ(fs::status(*folder).permissions(), fs::perms::owner_all);
}

TEST(PictureFreshness, AWeekLongAndNotFromTheFuture) {
  // One reading of the clock serves both arguments, so the limits below are met exactly.
  const auto now = fs::file_time_type::clock::now();
  using std::chrono::hours;
  using std::chrono::minutes;
  EXPECT_TRUE(picture_is_fresh(now, now));
  EXPECT_TRUE(picture_is_fresh(now - hours{24 * 7} + minutes{1}, now));
  // The limit itself is already too old: 168 hours is stale, a minute less is fresh.
  EXPECT_FALSE(picture_is_fresh(now - hours{24 * 7}, now));
  // A file time slightly ahead of the clock is accepted, one an hour ahead is not; otherwise a
  // wrong clock could keep a picture fresh far beyond its week.
  EXPECT_TRUE(picture_is_fresh(now + std::chrono::seconds{30}, now));
  EXPECT_FALSE(picture_is_fresh(now + hours{1}, now));
}

TEST(AddressesToPicture, OneALineEachOnce) {
  // The carriage return goes, the empty line and the one that is not UTF-8 are skipped, and the
  // repeated address counts once, at its first place. A space inside a line stays, and the last
  // line needs no newline.
  EXPECT_EQ(addresses_to_picture("https://a.example/\r\n\nhttps://b.example/ x\n"
                                 "https://a.example/\n\xFF\xFE\nlast"),
            (std::vector<std::string>{"https://a.example/", "https://b.example/ x", "last"}));
  // The length of 5 carries the zero byte into the string. The line that holds it is dropped
  // whole, not cut to "a".
  EXPECT_EQ(addresses_to_picture(std::string("a\0b\nc", 5)), (std::vector<std::string>{"c"}));
}

TEST(PictureLines, JsonForTheWindow) {
  EXPECT_EQ(picture_taken_line("https://a.example/\"", "/c/x.png", false),
            R"({"uri":"https://a.example/\"","picture":"taken","file":"/c/x.png"})");
  // The flag only picks the word: "fresh" for a picture that was kept, "taken" for a new one.
  EXPECT_EQ(picture_taken_line("a", "/c/x.png", true),
            R"({"uri":"a","picture":"fresh","file":"/c/x.png"})");
  EXPECT_EQ(picture_failed_line("a", "it could not be loaded"),
            R"({"uri":"a","picture":"failed","reason":"it could not be loaded"})");
}

// Whether another process sees the mark, as the taker sees a run's.
bool seen_from_another_process(const fs::path& file) {
  const pid_t child = fork();
  // _exit ends the child without running destructors or the test program's exit handlers, so the
  // parent's temporary folders stay.
  if (child == 0) _exit(is_marked_live(file) ? 0 : 1);
  int status = 0;
  waitpid(child, &status, 0);
  // Only a normal exit with status 0 counts as seen; a child that crashed does not.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(FullScreenRuns, AMarkIsSeenWhileItLivesAndItsHolderLives) {
  TempDir runtime;
  EnvironmentVariable xdg{"XDG_RUNTIME_DIR", runtime.path().c_str()};
  const auto file = full_screen_mark_file();
  ASSERT_TRUE(file);
  EXPECT_EQ(*file, runtime.path() / "velune" / "full-screen-runs.mark");
  EXPECT_FALSE(full_screen_run_live());
  {
    const LiveMark first = mark_full_screen_run();
    // The second mark must not be refused because of the first, so holders share it.
    const LiveMark second = mark_full_screen_run();  // two runs at once
    ASSERT_TRUE(first && second);
    EXPECT_TRUE(seen_from_another_process(*file));
  }
  EXPECT_FALSE(seen_from_another_process(*file));

  // A run that ends however it ends lets go of its mark.
  int ready[2];
  // The child writes a byte once it holds its mark, and the parent's read waits for it. Without
  // this the parent could look before the mark is there.
  ASSERT_EQ(pipe(ready), 0);
  const pid_t run = fork();
  if (run == 0) {
    const LiveMark mark = mark_full_screen_run();
    (void)!write(ready[1], "x", 1);
    // Keeps the mark held until the parent's signal comes.
    pause();
    _exit(0);
  }
  char byte = 0;
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  EXPECT_TRUE(full_screen_run_live());
  // SIGKILL lets no destructor run, so the mark has to go with the process itself.
  kill(run, SIGKILL);
  // Once waitpid returns the process has ended, so the check below cannot come too early.
  waitpid(run, nullptr, 0);
  EXPECT_FALSE(full_screen_run_live());
}

TEST(PictureLines, ReadBackAsTheTakerWritesThem) {
  const fs::path file = "/cache/velune/thumbnails/x.png";
  // "taken" and "fresh" both read back as a success, and the file is not part of the report.
  // Nothing comes of an unknown word, a missing uri, text after the object, a line that is no
  // JSON, or an empty one.
  const std::pair<std::string, std::optional<PictureReport>> cases[] = {
      {picture_taken_line("https://a.example/\"q\"", file, false),
       PictureReport{"https://a.example/\"q\"", true, ""}},
      {picture_taken_line("https://a.example/", file, true),
       PictureReport{"https://a.example/", true, ""}},
      {picture_failed_line("https://b.example/", "the page could not be loaded: refused"),
       PictureReport{"https://b.example/", false, "the page could not be loaded: refused"}},
      {R"({"uri":"u","picture":"lost"})", std::nullopt},
      {R"({"picture":"taken","file":"f"})", std::nullopt},
      {R"({"uri":"u","picture":"taken"} and more)", std::nullopt},
      {"velune: a line on the wrong stream", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [line, expected] : cases) {
    EXPECT_EQ(read_picture_line(line), expected) << line;
  }
}

TEST(PictureAddress, ThePngInBase64) {
  // Eight bytes make two groups of three and a rest of two, hence twelve characters with one "="
  // at the end.
  EXPECT_EQ(picture_address(std::string_view("\x89PNG\r\n\x1a\n", 8)),
            "data:image/png;base64,iVBORw0KGgo=");
  EXPECT_EQ(picture_address(""), "data:image/png;base64,");
}

}  // namespace
}  // namespace velune
