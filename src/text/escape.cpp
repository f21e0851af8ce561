/*
 * Writes text in the escaped forms needed inside JSON, scripts, log lines and addresses. The JSON,
 * script and percent forms work byte by byte, while the log form decodes whole characters, because
 * it must ask ICU whether each one can be seen. The forms share one pair of hexadecimal helpers
 * and differ in the letter case they ask for. The append functions add to the end of the caller's
 * string and leave what it already holds.
 */
#include "text/escape.h"

#include <unicode/uchar.h>

#include "text/utf8.h"

namespace velune {
namespace {

enum class HexCase { lower, upper };

// The one table of hexadecimal digits.
char hex_digit(unsigned value, HexCase letter_case) {
  static constexpr std::string_view kDigits = "0123456789abcdef0123456789ABCDEF";
  // The table holds sixteen lower-case digits, then sixteen upper-case ones: 11 in upper case is
  // index 27, "B". The mask lets append_hex_byte pass a whole byte for its low digit.
  return kDigits[(value & 0xFU) + (letter_case == HexCase::upper ? 16U : 0U)];
}

void append_hex_byte(std::string& out, unsigned char byte, HexCase letter_case) {
  out.push_back(hex_digit(byte >> 4U, letter_case));
  out.push_back(hex_digit(byte, letter_case));
}

// "\u{1b}": the code in lower case without leading zeros.
void append_braced_code_point(std::string& out, char32_t code_point) {
  out += "\\u{";
  bool leading = true;
  // Six digits, from shift 20 down to 0, cover the highest code point, 0x10FFFF. For U+001B four
  // zeros are skipped and "1b" is written; the test for shift > 0 keeps one digit when the code is
  // zero.
  for (int shift = 20; shift >= 0; shift -= 4) {
    const auto digit = static_cast<unsigned>(code_point >> static_cast<unsigned>(shift)) & 0xFU;
    if (leading && digit == 0 && shift > 0) continue;
    leading = false;
    out.push_back(hex_digit(digit, HexCase::lower));
  }
  out.push_back('}');
}

// Control, format, surrogate, private-use, unassigned and separator
// characters (all but the plain space) do not show as themselves.
bool is_printable(char32_t code_point) {
  // ICU files the plain space under U_SPACE_SEPARATOR, so it has to be let through before the
  // switch.
  if (code_point == U' ') return true;
  switch (u_charType(static_cast<UChar32>(code_point))) {
    case U_CONTROL_CHAR:
    case U_FORMAT_CHAR:
    case U_SURROGATE:
    case U_PRIVATE_USE_CHAR:
    case U_UNASSIGNED:
    case U_LINE_SEPARATOR:
    case U_PARAGRAPH_SEPARATOR:
    case U_SPACE_SEPARATOR:
      return false;
    default:
      return true;
  }
}

bool is_unreserved(unsigned char byte) {
  return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
         (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' || byte == '~';
}

}  // namespace

std::optional<unsigned> hex_digit_value(char letter) {
  if (letter >= '0' && letter <= '9') return static_cast<unsigned>(letter - '0');
  if (letter >= 'a' && letter <= 'f') return static_cast<unsigned>(letter - 'a' + 10);
  if (letter >= 'A' && letter <= 'F') return static_cast<unsigned>(letter - 'A' + 10);
  return std::nullopt;
}

void append_json_string(std::string& out, std::string_view text) {
  out.push_back('"');
  // Bytes from 0x80 up go through one by one unchanged, so UTF-8 sequences stay whole. Nothing
  // here checks the encoding: the output is valid UTF-8 only if the text is.
  for (const char letter : text) {
    switch (letter) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        if (static_cast<unsigned char>(letter) < 0x20) {
          out += "\\u00";
          append_hex_byte(out, static_cast<unsigned char>(letter), HexCase::lower);
        } else {
          out.push_back(letter);
        }
    }
  }
  out.push_back('"');
}

std::string json_string(std::string_view text) {
  std::string out;
  append_json_string(out, text);
  return out;
}

std::string js_string_literal(std::string_view text) {
  std::string literal = "\"";
  for (std::size_t i = 0; i < text.size(); ++i) {
    // The line separators are the byte sequences E2 80 A8 and E2 80 A9. Near the end of the text
    // substr gives an empty view instead of reading past it, and the third byte is looked at only
    // once the second has matched.
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte == '"' || byte == '\\') {
      literal += '\\';
      literal += static_cast<char>(byte);
    } else if (byte < 0x20 || byte == 0x7F) {
      literal += "\\u00";
      append_hex_byte(literal, byte, HexCase::upper);
    } else if (byte == 0xE2 && text.substr(i + 1, 1) == "\x80" &&
               (text.substr(i + 2, 1) == "\xA8" || text.substr(i + 2, 1) == "\xA9")) {
      // U+2028 and U+2029 end a line in older script engines.
      literal += text[i + 2] == '\xA8' ? "\\u2028" : "\\u2029";
      // Passes the two bytes after 0xE2, which the loop's own step covers.
      i += 2;
    } else {
      literal += static_cast<char>(byte);
    }
  }
  literal += '"';
  return literal;
}

void append_log_quoted(std::string& out, std::string_view text) {
  out.push_back('"');
  while (!text.empty()) {
    const Utf8Step step = decode_utf8_step(text);
    // Invalid bytes take the place of a real U+FFFD from here on, so the two look alike in the
    // log. That character counts as printable and is written as itself.
    const char32_t code_point = step.valid ? step.code_point : U'\uFFFD';
    switch (code_point) {
      case U'"':
        out += "\\\"";
        break;
      case U'\\':
        out += "\\\\";
        break;
      case U'\n':
        out += "\\n";
        break;
      case U'\r':
        out += "\\r";
        break;
      case U'\t':
        out += "\\t";
        break;
      case U'\0':
        out += "\\0";
        break;
      default:
        if (is_printable(code_point)) {
          append_utf8(out, code_point);
        } else {
          append_braced_code_point(out, code_point);
        }
    }
    // The loop ends only if each step, an invalid one included, has a length of at least 1.
    text.remove_prefix(step.length);
  }
  out.push_back('"');
}

std::string percent_encode(std::string_view bytes) {
  std::string encoded;
  // Three characters for each byte is the worst case, so the string does not have to grow while it
  // is filled.
  encoded.reserve(bytes.size() * 3);
  for (const char letter : bytes) {
    const auto byte = static_cast<unsigned char>(letter);
    if (is_unreserved(byte)) {
      encoded.push_back(letter);
    } else {
      encoded.push_back('%');
      // A multi-byte character becomes one group per byte: U+00E9, bytes C3 A9, gives "%C3%A9".
      append_hex_byte(encoded, byte, HexCase::upper);
    }
  }
  return encoded;
}

}  // namespace velune
