/*
 * Reads a JSON record through a table of field readers, choosing object or list form by the first
 * byte. Targets are filled as values are read, so a record refused later can leave earlier ones
 * changed.
 */
#include "settings/json_record.h"

#include <algorithm>

namespace velune {

bool read_string_into(JsonCursor& cursor, std::string& target) {
  std::optional<std::string> value = cursor.read_string();
  if (!value) return false;
  target = std::move(*value);
  return true;
}

bool read_boolean_into(JsonCursor& cursor, bool& target) {
  const auto value = cursor.read_boolean();
  if (!value) return false;
  target = *value;
  return true;
}

bool read_object_record(JsonCursor& cursor, const std::vector<JsonField>& fields) {
  std::vector<bool> seen(fields.size(), false);
  const bool read = read_object(cursor, [&](const std::string& key) {
    for (std::size_t index = 0; index < fields.size(); ++index) {
      if (fields[index].key == key) {
        seen[index] = true;
        return fields[index].read(cursor);
      }
    }
    // The value must still be consumed, since read_object next expects a comma or brace.
    return cursor.skip_value();
  });
  if (!read) return false;
  for (std::size_t index = 0; index < fields.size(); ++index) {
    if (fields[index].required && !seen[index]) return false;
  }
  return true;
}

bool read_record(JsonCursor& cursor, const std::vector<JsonField>& fields) {
  cursor.skip_whitespace();
  if (cursor.peek() != '[') return read_object_record(cursor, fields);
  std::size_t count = 0;
  const bool read = read_list(cursor, [&](std::size_t index) {
    count = index + 1;
    return index < fields.size() && fields[index].read(cursor);
  });
  // With four fields and two elements, count is 2, so the last two must be optional. A fifth
  // element makes read false, which keeps begin() + count in range.
  return read && std::none_of(fields.begin() + static_cast<std::ptrdiff_t>(count), fields.end(),
                              [](const JsonField& field) { return field.required; });
}

}  // namespace velune
