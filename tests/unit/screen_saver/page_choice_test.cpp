/*
 * Checks how choose_page turns a selection into the address to load. Built-in paths are looked up
 * in a store and become data addresses, while other text is passed on unchanged. When a selection
 * cannot be used the default page takes its place, and when that is unusable too there is no
 * address at all. The store is a small map handed in as a function, so each test decides which
 * pages exist.
 */
#include "screen_saver/page_choice.h"

#include <gtest/gtest.h>

#include <map>

#include "text/data_address.h"

namespace velune {
namespace {

// A store of built-in pages for the test.
AssetLookup store_of(std::map<std::string, std::string, std::less<>> files) {
  // The function owns the map, and the views it returns point into that map, so they are good only
  // as long as the function object lives. The transparent comparison lets find take a string_view
  // without building a string.
  return [files = std::move(files)](std::string_view path) -> std::optional<std::string_view> {
    const auto found = files.find(path);
    if (found == files.end()) return std::nullopt;
    return std::string_view(found->second);
  };
}

const std::string kDefaultPage = "<p>default</p>";
const std::string kOtherPage = "<p>other</p>";
// C3 opens a two-byte sequence, and the "<" after it cannot continue one.
const std::string kNotUtf8 = "<p>\xC3</p>";

// Has to come after the page texts: objects in one file are initialized from top to bottom, and
// this one copies them.
const AssetLookup kStore = store_of({{std::string(kDefaultSaverPath), kDefaultPage},
                                     {"screensavers/other/index.html", kOtherPage},
                                     {"screensavers/broken/index.html", kNotUtf8}});

struct ChoiceCase {
  std::string selected;
  std::optional<std::string> address;
  std::vector<std::string> errors;
};

TEST(ChoosePage, FollowsTheSelection) {
  // The two selections with a zero byte are given their lengths, 22 and 30, or the string would
  // end before it. The second would then be a valid built-in path and the case would check
  // nothing. A page the store lacks falls back without an error, while one that is not UTF-8
  // reports one.
  const ChoiceCase cases[] = {
      {"", data_address(kDefaultPage), {}},
      {"screensavers/default/index.html", data_address(kDefaultPage), {}},
      {"screensavers/other/index.html", data_address(kOtherPage), {}},
      // Custom addresses go to the web view byte for byte.
      {"https://example.org/a b?c=%41#x", "https://example.org/a b?c=%41#x", {}},
      {"/home/user/My Pages/saver.html", "/home/user/My Pages/saver.html", {}},
      // Not built-in: the prefix is compared byte for byte.
      {"Screensavers/other/index.html", "Screensavers/other/index.html", {}},
      {"screensavers\\other\\index.html", "screensavers\\other\\index.html", {}},
      // A page this build lacks, or one that is not UTF-8: the default, never
      // an invisible window that no input ends.
      {"screensavers/nope/index.html", data_address(kDefaultPage), {}},
      {"screensavers/broken/index.html",
       data_address(kDefaultPage),
       {"Fatal: Bundled screensaver not valid UTF-8!"}},
      // No address can hold U+0000.
      {std::string("https://example.org/\0x", 22),
       data_address(kDefaultPage),
       {std::string(kUnloadableSelection)}},
      {std::string("screensavers/other/index.html\0", 30),
       data_address(kDefaultPage),
       {std::string(kUnloadableSelection)}},
  };
  for (const ChoiceCase& choice : cases) {
    const PageChoice result = choose_page(choice.selected, kStore);
    EXPECT_EQ(result.address, choice.address) << choice.selected;
    EXPECT_EQ(result.errors, choice.errors) << choice.selected;
  }
}

TEST(ChoosePage, WithoutAUsableDefaultLoadsNothing) {
  const AssetLookup empty = store_of({});
  const PageChoice missing = choose_page("", empty);
  EXPECT_EQ(missing.address, std::nullopt);
  EXPECT_EQ(missing.errors, std::vector<std::string>{"Fatal: Bundled 'default.html' not found!"});

  // The default is found but is not UTF-8: again no address, and this time no error either.
  const PageChoice broken = choose_page("", store_of({{std::string(kDefaultSaverPath), kNotUtf8}}));
  EXPECT_EQ(broken.address, std::nullopt);
  EXPECT_TRUE(broken.errors.empty());

  // The absent page leads to the default, which is absent as well, so the one error is about the
  // default.
  const PageChoice absent_builtin = choose_page("screensavers/nope/index.html", empty);
  EXPECT_EQ(absent_builtin.address, std::nullopt);
  EXPECT_EQ(absent_builtin.errors,
            std::vector<std::string>{"Fatal: Bundled 'default.html' not found!"});
}

}  // namespace
}  // namespace velune
