// The one-line log text of a StoredConfig, as printed after "Parsed
// StoredConfig: ". Texts are quoted with every character that would not show
// as itself escaped, so a line never breaks or hides what it holds.
#include <unicode/uchar.h>

#include <cstdio>

#include "config/config_json.h"
#include "utils/utf8.h"

namespace velune {
namespace {

// Control, format, surrogate, private-use, unassigned and separator
// characters (all but the plain space) are not printable.
bool is_printable(char32_t code_point) {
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

void append_escaped_code_point(std::string& out, char32_t code_point) {
  char digits[16];
  const int length =
      std::snprintf(digits, sizeof digits, "\\u{%x}", static_cast<unsigned>(code_point));
  out.append(digits, static_cast<std::size_t>(length));
}

void append_quoted(std::string& out, std::string_view text) {
  out.push_back('"');
  while (!text.empty()) {
    const Utf8Step step = decode_utf8_step(text);
    // Records read from JSON are always UTF-8; bytes that are not show as
    // the replacement character, which is printable.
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
          append_escaped_code_point(out, code_point);
        }
    }
    text.remove_prefix(step.length);
  }
  out.push_back('"');
}

}  // namespace

std::string log_text(const StoredConfig& config) {
  std::string out = "StoredConfig { custom_sources: [";
  for (std::size_t index = 0; index < config.custom_sources.size(); ++index) {
    if (index > 0) out += ", ";
    out += "Source { uri: ";
    append_quoted(out, config.custom_sources[index].uri);
    out += ", name: ";
    append_quoted(out, config.custom_sources[index].name);
    out += " }";
  }
  out += "], selected_uri: ";
  append_quoted(out, config.selected_uri);
  out += " }";
  return out;
}

}  // namespace velune
