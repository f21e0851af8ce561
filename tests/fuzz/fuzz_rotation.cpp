// Fuzzes the reading of a Rotation: no input may crash it, every text it
// accepts holds pages within their bounds, and writes back (file text and
// page text) to texts that read to the same value.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "settings/rotation_json.h"
#include "text/utf8.h"

using velune::fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto rotation = velune::read_rotation(text);
  if (!rotation) return 0;
  check(velune::is_valid_utf8(text), "only UTF-8 is accepted");
  for (const velune::RotationPage& page : rotation->pages) {
    check(page.seconds == 0 || (page.seconds >= velune::kRotationSecondsMin &&
                                page.seconds <= velune::kRotationSecondsMax),
          "seconds within their bounds");
    check(page.zoom >= velune::kRotationZoomMin && page.zoom <= velune::kRotationZoomMax,
          "zoom within its bounds");
  }

  const std::string written = velune::rotation_file_text(*rotation);
  const auto reread = velune::read_rotation(written);
  check(reread.has_value() && *reread == *rotation, "the file text reads back to the same value");
  check(velune::rotation_file_text(*reread) == written, "writing is stable");
  const auto from_page = velune::read_rotation(velune::rotation_page_text(*rotation));
  check(from_page.has_value() && *from_page == *rotation,
        "the page text reads back to the same value");
  return 0;
}
