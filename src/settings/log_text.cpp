// The one-line log text of a StoredConfig, as printed after "Parsed
// StoredConfig: ". Texts are quoted with every character that would not show
// as itself escaped, so a line never breaks or hides what it holds.
#include "settings/log_text.h"

#include "text/escape.h"

namespace velune {

std::string log_text(const StoredConfig& config) {
  std::string out = "StoredConfig { custom_sources: [";
  for (std::size_t index = 0; index < config.custom_sources.size(); ++index) {
    if (index > 0) out += ", ";
    out += "Source { uri: ";
    append_log_quoted(out, config.custom_sources[index].uri);
    out += ", name: ";
    append_log_quoted(out, config.custom_sources[index].name);
    out += " }";
  }
  out += "], selected_uri: ";
  append_log_quoted(out, config.selected_uri);
  out += " }";
  return out;
}

}  // namespace velune
