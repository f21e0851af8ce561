// A record's JSON members read with the strict cursor: the one way the
// stored files' records are read.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "settings/json_cursor.h"

namespace velune {

// A record's field in its written order: key, reader of the value, and
// whether a text may leave it out (the record's default then stands).
struct JsonField {
  std::string_view key;
  std::function<bool(JsonCursor&)> read;
  bool required = true;
};

// A record as an object with every required field once (other keys
// skipped), the only form of a file whose format names its members.
bool read_object_record(JsonCursor& cursor, const std::vector<JsonField>& fields);

// Either form of a record: the object, or a list of the field values in
// order, which may end early only where the fields left are optional (the
// configuration file's older form).
bool read_record(JsonCursor& cursor, const std::vector<JsonField>& fields);

// A string value into target; false when the value is no string.
bool read_string_into(JsonCursor& cursor, std::string& target);

// "true" or "false" into target; false for any other value.
bool read_boolean_into(JsonCursor& cursor, bool& target);

// An integer from min to max into target; false for any other value.
template <typename Integer>
bool read_integer_into(JsonCursor& cursor, Integer& target, long long min, long long max) {
  const auto value = cursor.read_integer(min, max);
  if (!value) return false;
  target = static_cast<Integer>(*value);
  return true;
}

}  // namespace velune
