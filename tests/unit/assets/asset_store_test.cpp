// The asset store: the generator's table of a fixture folder, and the
// program's own store against its staged asset folder.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <openssl/sha.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "assets/asset_table.h"
#include "assets/assets.h"

namespace velune {
namespace generated {
AssetTable fixture_asset_table();
}  // namespace generated

namespace {

namespace fs = std::filesystem;

// Binary mode keeps CR and LF as they are. A file that cannot be opened reads as "", so the lists
// of paths have to be compared as well to notice a missing one.
std::string read_file(const fs::path& path) {
  std::ifstream stream(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

// Every file under a folder, as store paths, sorted by byte value.
std::vector<std::string> files_under(const fs::path& folder) {
  std::vector<std::string> paths;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file()) paths.push_back(entry.path().lexically_relative(folder).string());
  }
  // The iterator's order is unspecified, hence the sort. Bytes are compared as unsigned: with a
  // signed char, 0xC3 would be -61 and "\xC3\xA9.txt" would come first instead of last.
  std::sort(paths.begin(), paths.end(), [](const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
      return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
    });
  });
  return paths;
}

std::array<std::uint8_t, 32> sha256_of(std::string_view bytes) {
  std::array<std::uint8_t, 32> digest{};
  SHA256(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), digest.data());
  return digest;
}

std::vector<std::string> as_strings(std::span<const std::string_view> paths) {
  return {paths.begin(), paths.end()};
}

const fs::path kFixtureFolder = VELUNE_FIXTURE_ASSETS;
const fs::path kStagedFolder = VELUNE_ASSET_ROOT;
const fs::path kAssetSources = VELUNE_ASSET_SOURCES;

// Each stored file is byte for byte the file it came from, with its digest.
void expect_files_match_folder(const AssetTable& table, const fs::path& folder) {
  // Comparing both lists first catches a file the table lacks; the loop below walks only the
  // table's own paths.
  EXPECT_EQ(as_strings(table.paths), files_under(folder));
  for (const std::string_view path : table.paths) {
    SCOPED_TRACE(path);
    const auto file = find_asset(table, path);
    // This ASSERT returns from the helper only: the remaining files are skipped, but the calling
    // test goes on.
    ASSERT_TRUE(file.has_value());
    const std::string bytes = read_file(folder / path);
    EXPECT_EQ(file->data, bytes);
    EXPECT_EQ(file->hash, sha256_of(bytes));
  }
}

// Whole paths are sorted, not folder by folder: after "dir" come '-' (0x2D), '.' (0x2E) and '/'
// (0x2F), which puts dir-x/a.txt before dir.txt and that before dir/index.html. Capitals come
// before small letters, and 0xC3 after all ASCII.
TEST(FixtureAssets, TableIsSortedByUnsignedBytes) {
  const std::vector<std::string> expected = {"Upper.txt",        "binary.bin",     "crlf.txt",
                                             "dir-x/a.txt",      "dir.txt",        "dir/index.html",
                                             "dir/sub/deep.txt", "empty",          "page",
                                             "page.html",        "with space.txt", "\xC3\xA9.txt"};
  EXPECT_EQ(as_strings(generated::fixture_asset_table().paths), expected);
  const auto files = generated::fixture_asset_table().files;
  for (std::size_t index = 0; index < files.size(); ++index) {
    EXPECT_EQ(files[index].path, expected[index]);
  }
}

TEST(FixtureAssets, FilesAreByteIdenticalWithTheirDigests) {
  expect_files_match_folder(generated::fixture_asset_table(), kFixtureFolder);
  const auto table = generated::fixture_asset_table();
  // Spelling the text out catches line ends converted in the fixture folder itself, which the
  // comparison above would let pass.
  EXPECT_EQ(find_asset(table, "crlf.txt")->data, "line one\r\nline two\rlone carriage return\n");
  EXPECT_EQ(find_asset(table, "binary.bin")->data.size(), 256u);
  // An empty file is found and has no bytes; a path that is not stored gives nullopt instead.
  EXPECT_EQ(find_asset(table, "empty")->data, "");
  // SHA-256 of nothing, as published.
  EXPECT_EQ(find_asset(table, "empty")->hash[0], 0xE3);
  EXPECT_EQ(find_asset(table, "empty")->hash[31], 0x55);
}

TEST(FixtureAssets, TimesAreTheFilesTimesAtBuildTime) {
  const auto table = generated::fixture_asset_table();
  for (const std::string_view path : table.paths) {
    SCOPED_TRACE(path);
    struct statx info {};
    // Reads the fixture files as they are now, so the test fails if one is modified after the
    // table was generated.
    ASSERT_EQ(statx(AT_FDCWD, (kFixtureFolder / path).c_str(), 0, STATX_MTIME | STATX_BTIME, &info),
              0);
    const auto file = find_asset(table, path);
    EXPECT_EQ(file->last_modified, static_cast<std::uint64_t>(info.stx_mtime.tv_sec));
    // Not every file system reports a creation time. The bit is then missing from stx_mask, and
    // the table must hold no value rather than zero.
    if (info.stx_mask & STATX_BTIME) {
      EXPECT_EQ(file->created, static_cast<std::uint64_t>(info.stx_btime.tv_sec));
    } else {
      EXPECT_EQ(file->created, std::nullopt);
    }
  }
}

TEST(FixtureAssets, LookupsTurnBackslashesIntoSlashesOnly) {
  const auto table = generated::fixture_asset_table();
  const std::string deep = read_file(kFixtureFolder / "dir/sub/deep.txt");
  for (const std::string_view path :
       {"dir/sub/deep.txt", "dir\\sub\\deep.txt", "dir/sub\\deep.txt"}) {
    EXPECT_EQ(find_asset(table, path)->data, deep) << path;
  }
  // None of these may be normalised into a stored path, be it by slashes, dot segments, case,
  // trimming or a prefix. The last is a capital E with a combining accent, which no Unicode
  // folding may turn into "\xC3\xA9.txt".
  for (const std::string_view path :
       {"", "dir", "dir/", "dir/sub", "/dir/index.html", "./dir/index.html", "dir//index.html",
        "dir/./index.html", "dir/sub/../index.html", "upper.txt", "UPPER.TXT", "page.htm",
        "page.html ", " page", "\xC3\xA9.TXT", "E\xCC\x81.txt"}) {
    EXPECT_EQ(find_asset(table, path), std::nullopt) << path;
  }
}

// The three pages, and the picture the built-in saver ships for the list.
TEST(Assets, HoldsExactlyThePagesAndTheSaversPicture) {
  // An exact list in store order: adding or renaming an embedded file means changing it here.
  EXPECT_EQ(
      as_strings(Assets::paths()),
      (std::vector<std::string>{"config/index.html", "init.js", "screensavers/default/index.html",
                                "screensavers/default/picture.png"}));
}

TEST(Assets, StoredFilesAreTheStagedFiles) {
  // The staged folder holds exactly what is embedded, and the files that
  // are not built come unchanged from the asset folder.
  EXPECT_EQ(as_strings(Assets::paths()), files_under(kStagedFolder));
  for (const std::string_view path : Assets::paths()) {
    SCOPED_TRACE(path);
    const auto file = Assets::get(path);
    ASSERT_TRUE(file.has_value());
    const std::string staged = read_file(kStagedFolder / path);
    EXPECT_EQ(file->data, staged);
    EXPECT_EQ(file->hash, sha256_of(staged));
    EXPECT_TRUE(file->last_modified.has_value());
    // Files under config/ are built, so they are compared with the staged folder only; the others
    // must also equal their sources.
    if (!path.starts_with("config/")) {
      EXPECT_EQ(staged, read_file(kAssetSources / path));
    }
  }
}

TEST(Assets, LookupsOfTheProgram) {
  const std::string guard = read_file(kStagedFolder / "init.js");
  EXPECT_EQ(Assets::get("init.js")->data, guard);
  const std::string page = read_file(kStagedFolder / "screensavers/default/index.html");
  for (const std::string_view path :
       {"screensavers/default/index.html", "screensavers\\default\\index.html",
        "screensavers/default\\index.html"}) {
    EXPECT_EQ(Assets::get(path)->data, page) << path;
  }
  // A folder's name finds nothing, with or without its slash: the store does not fill in
  // index.html.
  for (const std::string_view path :
       {"/init.js", "./init.js", "Init.js", "init.js ", "", "screensavers/default",
        "screensavers/default/", "screensavers//default/index.html"}) {
    EXPECT_EQ(Assets::get(path), std::nullopt) << path;
  }
}

}  // namespace
}  // namespace velune
