// The rotation's two written forms: the file's exact layout and the page's
// compact text, and that both read back as what was written.
#include <gtest/gtest.h>

#include "settings/rotation_json.h"

namespace velune {
namespace {

// Order and monitors differ from the defaults, and the two zooms are 125 and 100, so the layouts
// show a zoom that the file text writes and one that it leaves out.
const Rotation kTwoPages{
    true,
    RotationOrder::shuffled,
    RotationMonitors::each,
    {{"https://status.example.org/", 300, 125}, {"screensavers/default/index.html", 60, 100}}};

// The whole text is compared, so a change to spacing, member order or the missing line feed after
// the last brace fails.
TEST(RotationFileText, ExactLayouts) {
  const struct {
    const char* name;
    Rotation rotation;
    std::string_view text;
  } cases[] = {
      {"the default keeps the empty list on its line",
       {},
       "{\n"
       "  \"enabled\": false,\n"
       "  \"order\": \"listed\",\n"
       "  \"monitors\": \"same\",\n"
       "  \"pages\": []\n"
       "}"},
      {"pages two spaces a level, zoom only when not 100", kTwoPages,
       "{\n"
       "  \"enabled\": true,\n"
       "  \"order\": \"shuffled\",\n"
       "  \"monitors\": \"each\",\n"
       "  \"pages\": [\n"
       "    {\n"
       "      \"uri\": \"https://status.example.org/\",\n"
       "      \"seconds\": 300,\n"
       "      \"zoom\": 125\n"
       "    },\n"
       "    {\n"
       "      \"uri\": \"screensavers/default/index.html\",\n"
       "      \"seconds\": 60\n"
       "    }\n"
       "  ]\n"
       "}"},
  };
  for (const auto& item : cases) {
    // EXPECT_EQ lets the loop go on after a failure, and the name tells which row it was.
    EXPECT_EQ(rotation_file_text(item.rotation), item.text) << item.name;
  }
}

TEST(RotationPageText, IsCompactWithEveryZoom) {
  EXPECT_EQ(rotation_page_text({}),
            R"({"enabled":false,"order":"listed","monitors":"same","pages":[]})");
  // Unlike the file text, this one writes the second page's zoom of 100 too.
  EXPECT_EQ(rotation_page_text(kTwoPages),
            R"({"enabled":true,"order":"shuffled","monitors":"each","pages":[)"
            R"({"uri":"https://status.example.org/","seconds":300,"zoom":125},)"
            R"({"uri":"screensavers/default/index.html","seconds":60,"zoom":100}]})");
}

TEST(RotationTexts, ReadBackAsWritten) {
  // Joins characters that need escaping with the outer limits of seconds and zoom, and an empty
  // uri, which the reader takes as a valid text.
  const Rotation awkward{false,
                         RotationOrder::listed,
                         RotationMonitors::same,
                         {{"C:\\a \"b\"\t\x1B/\xC3\xA9", 0, 25}, {"", 86400, 500}, {"x", 2, 100}}};
  for (const Rotation& rotation : {Rotation{}, kTwoPages, awkward}) {
    // The file text omits a zoom of 100, so this holds only while the reader's default is also
    // 100.
    EXPECT_EQ(read_rotation(rotation_file_text(rotation)), rotation);
    EXPECT_EQ(read_rotation(rotation_page_text(rotation)), rotation);
  }
}

// The rows cover the four combinations of enabled and having pages; just the last is in use.
TEST(RotationInUse, OnlyWhenEnabledWithPages) {
  const RotationPage page{"a", 5};
  const struct {
    Rotation rotation;
    bool in_use;
  } cases[] = {
      {{}, false},
      {{true, RotationOrder::listed, RotationMonitors::same, {}}, false},
      {{false, RotationOrder::listed, RotationMonitors::same, {page}}, false},
      {{true, RotationOrder::listed, RotationMonitors::same, {page}}, true},
  };
  for (const auto& item : cases) {
    // The rows have no names, so a failure prints the rotation itself as compact text.
    EXPECT_EQ(rotation_in_use(item.rotation), item.in_use) << rotation_page_text(item.rotation);
  }
}

}  // namespace
}  // namespace velune
