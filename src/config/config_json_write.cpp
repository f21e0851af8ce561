// The two JSON forms written by the program: the file text (pretty) and the
// page text (compact). Both escape strings the same way.
#include "config/config_json.h"

namespace velune {
namespace {

// Takes the text byte by byte. Bytes from 0x80 up, the parts of longer UTF-8 characters, are
// copied as they stand, so the output is valid UTF-8 if the input is.
void append_json_string(std::string& out, std::string_view text) {
  static constexpr char kHexDigits[] = "0123456789abcdef";
  out.push_back('"');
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
        // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be negative there
        // and pass for a control character.
        if (static_cast<unsigned char>(letter) < 0x20) {
          out += "\\u00";
          out.push_back(kHexDigits[(letter >> 4) & 0x0F]);
          out.push_back(kHexDigits[letter & 0x0F]);
        } else {
          out.push_back(letter);
        }
    }
  }
  out.push_back('"');
}

// "key": value (pretty) or "key":value (compact), the value a JSON string.
void append_string_member(std::string& out, std::string_view key, std::string_view value,
                          std::string_view separator) {
  append_json_string(out, key);
  out += separator;
  append_json_string(out, value);
}

// The indents are fixed for an entry of a list one level inside the outer object. The line end or
// comma between entries comes from file_text.
void append_pretty_source(std::string& out, const Source& source) {
  out += "    {\n      ";
  append_string_member(out, "uri", source.uri, ": ");
  out += ",\n      ";
  append_string_member(out, "name", source.name, ": ");
  out += "\n    }";
}

// An empty list gives "key":[] and the last entry has no comma after it, as JSON demands.
void append_compact_sources(std::string& out, std::string_view key,
                            const std::vector<Source>& sources) {
  append_json_string(out, key);
  out += ":[";
  for (std::size_t index = 0; index < sources.size(); ++index) {
    if (index > 0) out.push_back(',');
    out.push_back('{');
    append_string_member(out, "uri", sources[index].uri, ":");
    out.push_back(',');
    append_string_member(out, "name", sources[index].name, ":");
    out.push_back('}');
  }
  out.push_back(']');
}

}  // namespace

std::string json_string(std::string_view text) {
  std::string out;
  append_json_string(out, text);
  return out;
}

std::string file_text(const StoredConfig& config) {
  std::string out = "{\n  ";
  append_json_string(out, "custom_sources");
  out += ": [";
  for (std::size_t index = 0; index < config.custom_sources.size(); ++index) {
    // The separator goes in front of an entry, so none is left over after the last one.
    out += index == 0 ? "\n" : ",\n";
    append_pretty_source(out, config.custom_sources[index]);
  }
  // An empty list stays "[]" on one line; otherwise the closing bracket moves to a line of its
  // own.
  if (!config.custom_sources.empty()) out += "\n  ";
  out += "],\n  ";
  append_string_member(out, "selected_uri", config.selected_uri, ": ");
  out += "\n}";
  return out;
}

std::string page_text(const ConfigView& view) {
  std::string out = "{";
  append_compact_sources(out, "builtin_sources", view.builtin_sources);
  out.push_back(',');
  append_compact_sources(out, "custom_sources", view.custom_sources);
  out.push_back(',');
  append_string_member(out, "selected_uri", view.selected_uri, ":");
  out.push_back('}');
  return out;
}

}  // namespace velune
