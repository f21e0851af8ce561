/*
 * Builds the address that carries a whole page, escaping byte by byte without decoding characters,
 * so any input is accepted.
 */
#include "data_address.h"

namespace velune {
namespace {

bool is_unreserved(unsigned char byte) {
  return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
         (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' || byte == '~';
}

}  // namespace

std::string percent_encode(std::string_view bytes) {
  static constexpr char kHexDigits[] = "0123456789ABCDEF";
  std::string encoded;
  encoded.reserve(bytes.size() * 3);
  for (const char letter : bytes) {
    // A signed char would shift to a negative index. As unsigned, 0xC3 gives digits 12 and 3, so
    // "%C3".
    const auto byte = static_cast<unsigned char>(letter);
    if (is_unreserved(byte)) {
      encoded.push_back(letter);
    } else {
      encoded.push_back('%');
      encoded.push_back(kHexDigits[byte >> 4]);
      encoded.push_back(kHexDigits[byte & 0x0F]);
    }
  }
  return encoded;
}

std::string data_address(std::string_view page) {
  return "data:text/html;charset=utf-8," + percent_encode(page);
}

}  // namespace velune
