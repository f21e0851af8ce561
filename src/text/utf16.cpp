/*
 * Converts UTF-16 to UTF-8 one unit at a time, joining surrogate pairs and giving up on the whole
 * text at the first unpaired one.
 */
#include "text/utf16.h"

#include "text/utf8.h"

namespace velune {

std::optional<std::string> utf16_to_utf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t index = 0; index < text.size(); ++index) {
    const char32_t unit = text[index];
    if (unit >= 0xDC00 && unit <= 0xDFFF) return std::nullopt;
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      if (index + 1 == text.size()) return std::nullopt;
      const char32_t low = text[index + 1];
      if (low < 0xDC00 || low > 0xDFFF) return std::nullopt;
      // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
      append_utf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
      ++index;
    } else {
      append_utf8(out, unit);
    }
  }
  return out;
}

}  // namespace velune
