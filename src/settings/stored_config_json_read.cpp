// Reading a StoredConfig: an object with the two keys (others skipped), or a
// list of exactly the field values. Any fault refuses the whole text.
#include <algorithm>
#include <functional>
#include <vector>

#include "settings/json_cursor.h"
#include "settings/stored_config_json.h"
#include "text/utf8.h"

namespace velune {
namespace {

bool read_string_into(JsonCursor& cursor, std::string& target) {
  std::optional<std::string> value = cursor.read_string();
  if (!value) return false;
  target = std::move(*value);
  return true;
}

// A record's fields in their written order: key and reader of the value.
struct Field {
  std::string_view key;
  std::function<bool(JsonCursor&)> read;
};

// Either form of a record: an object with every field once (other keys
// skipped), or a list of exactly the field values in order.
bool read_record(JsonCursor& cursor, const std::vector<Field>& fields) {
  cursor.skip_whitespace();
  if (cursor.peek() == '[') {
    std::size_t count = 0;
    const bool read = read_list(cursor, [&](std::size_t index) {
      count = index + 1;
      return index < fields.size() && fields[index].read(cursor);
    });
    return read && count == fields.size();
  }
  std::vector<bool> seen(fields.size(), false);
  const bool read = read_object(cursor, [&](const std::string& key) {
    for (std::size_t index = 0; index < fields.size(); ++index) {
      if (fields[index].key == key) {
        seen[index] = true;
        return fields[index].read(cursor);
      }
    }
    return cursor.skip_value();
  });
  return read && std::find(seen.begin(), seen.end(), false) == seen.end();
}

bool read_source(JsonCursor& cursor, Source& source) {
  return read_record(cursor,
                     {{"uri", [&](JsonCursor& at) { return read_string_into(at, source.uri); }},
                      {"name", [&](JsonCursor& at) { return read_string_into(at, source.name); }}});
}

bool read_sources(JsonCursor& cursor, std::vector<Source>& sources) {
  return read_list(cursor, [&](std::size_t) {
    Source source;
    if (!read_source(cursor, source)) return false;
    sources.push_back(std::move(source));
    return true;
  });
}

}  // namespace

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
