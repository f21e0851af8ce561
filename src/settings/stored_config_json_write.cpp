// The two JSON forms written by the program: the file text (pretty) and the
// page text (compact). Both escape strings the same way.
#include "settings/stored_config_json.h"

#include "text/escape.h"

namespace velune {
namespace {

// "key": value (pretty) or "key":value (compact), the value a JSON string.
void append_string_member(std::string& out, std::string_view key, std::string_view value,
                          std::string_view separator) {
  // Key and value are escaped, but the separator goes out as given, so it must bring the colon.
  append_json_string(out, key);
  out += separator;
  append_json_string(out, value);
}

// The indents fit one place only: a source sits two levels deep, so its braces take four spaces
// and its members six. No line end follows the closing brace; file_sources_text adds it.
void append_pretty_source(std::string& out, const Source& source) {
  out += "    {\n      ";
  append_string_member(out, "uri", source.uri, ": ");
  out += ",\n      ";
  append_string_member(out, "name", source.name, ": ");
  out += "\n    }";
}

}  // namespace

// Appends to out, so page_text can put both its lists into one string; an empty list gives "[]".
void append_page_sources(std::string& out, const std::vector<Source>& sources) {
  out += '[';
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

std::string file_sources_text(const std::vector<Source>& sources) {
  std::string out = "[";
  for (std::size_t index = 0; index < sources.size(); ++index) {
    out += index == 0 ? "\n" : ",\n";
    append_pretty_source(out, sources[index]);
  }
  // An empty list stays "[]" on one line; otherwise the bracket returns to the two-space level of
  // its key.
  if (!sources.empty()) out += "\n  ";
  out += "]";
  return out;
}

// Both keys are written even when there is nothing to store: a default config gives four lines,
// with [] for the sources and "" for the selection.
std::string file_text(const StoredConfig& config) {
  std::string out = "{\n  ";
  append_json_string(out, "custom_sources");
  out += ": ";
  out += file_sources_text(config.custom_sources);
  out += ",\n  ";
  append_string_member(out, "selected_uri", config.selected_uri, ": ");
  out += "\n}";
  return out;
}

// The built-in and custom sources stay separate lists, each present even when empty.
std::string page_text(const ConfigView& view) {
  std::string out = "{";
  append_json_string(out, "builtin_sources");
  out += ':';
  append_page_sources(out, view.builtin_sources);
  out.push_back(',');
  append_json_string(out, "custom_sources");
  out += ':';
  append_page_sources(out, view.custom_sources);
  out.push_back(',');
  append_string_member(out, "selected_uri", view.selected_uri, ":");
  out.push_back('}');
  return out;
}

}  // namespace velune
