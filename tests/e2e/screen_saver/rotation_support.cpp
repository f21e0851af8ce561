/*
 * Builds the rotation.json and the coloured pages a test starts from, then turns captures of the
 * screen into a list of looks the test can compare. The sampling loop itself is the free
 * sample_looks; the member only supplies its two captures.
 */
#include "screen_saver/rotation_support.h"

#include <algorithm>

namespace velune::e2e {

void SaverRotationTest::write_rotation(const std::vector<RotationEntry>& pages,
                                       const std::string& monitors) const {
  std::string text = "{\n  \"enabled\": true,\n  \"order\": \"listed\",\n  \"monitors\": \"" +
                     monitors + "\",\n  \"pages\": [\n";
  for (std::size_t index = 0; index < pages.size(); ++index) {
    const RotationEntry& page = pages[index];
    text += "    { \"uri\": \"" + page.uri + "\", \"seconds\": " + std::to_string(page.seconds);
    // A zoom of 100 is left out, so such entries run on the program's own default.
    if (page.zoom != 100) text += ", \"zoom\": " + std::to_string(page.zoom);
    // JSON allows no comma after the last entry: of two pages, index 0 gets one (1 < 2), index 1
    // none.
    text += index + 1 < pages.size() ? " },\n" : " }\n";
  }
  text += "  ]\n}\n";
  files.write("config/velune/rotation.json", text);
}

std::string SaverRotationTest::colour_page(const std::string& name, const std::string& colour) {
  return file_address(fixture_page("plain-colour.html", {{"COLOUR", colour}}, name + ".html"));
}

Image SaverRotationTest::frame(const std::optional<Box>& area) const {
  if (area) return capture(*x, area->x, area->y, area->width, area->height);
  return sampled_rows(*x);
}

std::vector<std::string> SaverRotationTest::sample_looks(
    const std::vector<NamedColour>& pages, const std::string& name,
    const std::function<bool(const std::vector<std::string>&)>& enough, milliseconds timeout,
    const std::optional<Box>& area, const std::function<void(const std::string&)>& each) const {
  // The e2e:: is needed: inside the class the plain name finds only the member. The second capture
  // takes the whole screen even when an area is given.
  return e2e::sample_looks([&] { return frame(area); }, [&] { return capture_screen(*x); }, pages,
                           name, enough, timeout, each);
}

bool any_bad(const std::vector<std::string>& looks) {
  return std::find(looks.begin(), looks.end(), "bad") != looks.end();
}

}  // namespace velune::e2e
