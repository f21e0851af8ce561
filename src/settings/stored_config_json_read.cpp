// Reading a StoredConfig: an object with the two keys (others skipped), or a
// list of exactly the field values. Any fault refuses the whole text.
#include <vector>

#include "settings/json_cursor.h"
#include "settings/json_record.h"
#include "settings/stored_config_json.h"
#include "text/utf8.h"

namespace velune {
namespace {

bool read_source(JsonCursor& cursor, Source& source) {
  return read_record(cursor,
                     {{"uri", [&](JsonCursor& at) { return read_string_into(at, source.uri); }},
                      {"name", [&](JsonCursor& at) { return read_string_into(at, source.name); }}});
}

}  // namespace

bool read_sources(JsonCursor& cursor, std::vector<Source>& sources) {
  return read_list(cursor, [&](std::size_t) {
    Source source;
    if (!read_source(cursor, source)) return false;
    sources.push_back(std::move(source));
    return true;
  });
}

std::optional<StoredConfig> read_stored_config(std::string_view json) {
  // The strings read are copied into the records unchanged, so the text must
  // already be UTF-8; this also refuses a text that is not.
  if (!is_valid_utf8(json)) return std::nullopt;
  StoredConfig config;
  JsonCursor cursor{json};
  const bool read = read_record(
      cursor,
      {{"custom_sources", [&](JsonCursor& at) { return read_sources(at, config.custom_sources); }},
       {"selected_uri",
        [&](JsonCursor& at) { return read_string_into(at, config.selected_uri); }}});
  cursor.skip_whitespace();
  if (!read || !cursor.at_end()) return std::nullopt;
  return config;
}

}  // namespace velune
