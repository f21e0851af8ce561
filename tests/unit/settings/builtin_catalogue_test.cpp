/*
 * Checks how a list of file paths becomes the list of built-in screen savers: each distinct first
 * name below "screensavers/" gives one entry, made of its index.html path and the name itself. A
 * table of cases drives one parameterised test, and a last test pins the program's own list to the
 * single default entry.
 */
#include "settings/builtin_catalogue.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/case_name.h"

namespace velune {
namespace {

struct CatalogueCase {
  // Views suffice in this struct because the cases are built from string literals, which live as
  // long as the program.
  std::string_view name;
  std::vector<std::string_view> paths;
  std::vector<Source> expected;
};

class BuiltinSourcesFromPaths : public testing::TestWithParam<CatalogueCase> {};

// The entries come in no defined order.
TEST_P(BuiltinSourcesFromPaths, GivesOneEntryPerFolder) {
  // Order is ignored but the number of entries is not, so three files of one folder that gave
  // three equal entries would fail.
  EXPECT_THAT(builtin_sources_from_paths(GetParam().paths),
              testing::UnorderedElementsAreArray(GetParam().expected));
}

const Source kDefault{"screensavers/default/index.html", "default"};

// The index.html path is composed from the name, not looked up: "screensavers/stars/stars.js"
// alone gives "screensavers/stars/index.html".
INSTANTIATE_TEST_SUITE_P(
    Cases, BuiltinSourcesFromPaths,
    testing::Values(
        CatalogueCase{"no paths", {}, {}},
        CatalogueCase{"the program's own files",
                      {"config/index.html", "init.js", "screensavers/default/index.html"},
                      {kDefault}},
        CatalogueCase{"several files in one folder",
                      {"screensavers/default/index.html", "screensavers/default/script.js",
                       "screensavers/default/style.css"},
                      {kDefault}},
        CatalogueCase{"a folder without index.html",
                      {"screensavers/stars/stars.js"},
                      {{"screensavers/stars/index.html", "stars"}}},
        CatalogueCase{"a file directly in screensavers/",
                      {"screensavers/loose.html"},
                      {{"screensavers/loose.html/index.html", "loose.html"}}},
        CatalogueCase{"a deeper folder counts for its first level",
                      {"screensavers/waves/assets/wave.png", "screensavers/waves/index.html"},
                      {{"screensavers/waves/index.html", "waves"}}},
        CatalogueCase{"prefix is case-sensitive and whole",
                      {"Screensavers/a/index.html", "SCREENSAVERS/b/index.html",
                       "screensaver/c/index.html", "x/screensavers/d/index.html"},
                      {}},
        CatalogueCase{"names keep their spelling",
                      {"screensavers/Aurora Borealis/index.html",
                       "screensavers/\xC3\xA9t\xC3\xA9/index.html"},
                      {{"screensavers/Aurora Borealis/index.html", "Aurora Borealis"},
                       {"screensavers/\xC3\xA9t\xC3\xA9/index.html", "\xC3\xA9t\xC3\xA9"}}}),
    testing_support::NameOfCase());

// Whole lists are compared, so a further built-in folder fails here until the expectation is
// changed with it.
TEST(ListBuiltinSources, IsTheDefaultScreenSaverAlone) {
  EXPECT_EQ(list_builtin_sources(), std::vector<Source>{kDefault});
}

}  // namespace
}  // namespace velune
