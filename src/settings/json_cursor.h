// A strict reader of JSON text (RFC 8259) that walks the text once, front to
// back. The configuration reader builds its records on it; everything it is
// not asked about it checks and skips, so a faulty text is always refused.
#pragma once

#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace velune {

struct JsonCursor {
  std::string_view text;
  std::size_t position = 0;

  // Skips space, tab, line feed and carriage return.
  void skip_whitespace();
  bool at_end() const { return position == text.size(); }
  // The next byte, or 0 at the end (a 0 byte is never valid there anyway).
  char peek() const { return at_end() ? '\0' : text[position]; }
  // Takes the expected byte after white space; false when another stands there.
  bool take(char expected);

  // A string at the cursor, escapes decoded. Nothing when it is not a
  // well-formed string: an unescaped control character, an unknown escape or
  // a surrogate escape without its partner.
  std::optional<std::string> read_string();

  // "true" or "false" at the cursor.
  std::optional<bool> read_boolean();

  // A number at the cursor written as an integer (no fraction, no exponent)
  // from min to max; nothing for any other value.
  std::optional<long long> read_integer(long long min, long long max);

  // Checks and passes over any one value. Objects in it must not hold a key
  // twice. Nesting has no limit (no recursion).
  bool skip_value();
};

// Reads "{ ... }" at the cursor. For each member, read_member(key) is called
// with the cursor at the value and must take the value; it returns false to
// refuse. A key that stands twice refuses the object (and is put in `twice`
// when one is given, to say why).
template <typename ReadMember>
bool read_object(JsonCursor& cursor, ReadMember&& read_member, std::string* twice = nullptr) {
  if (!cursor.take('{')) return false;
  cursor.skip_whitespace();
  if (cursor.peek() == '}') return cursor.take('}');
  std::set<std::string> keys;
  do {
    cursor.skip_whitespace();
    std::optional<std::string> key = cursor.read_string();
    if (!key) return false;
    if (!keys.insert(*key).second) {
      if (twice != nullptr) *twice = *key;
      return false;
    }
    if (!cursor.take(':')) return false;
    cursor.skip_whitespace();
    if (!read_member(*key)) return false;
  } while (cursor.take(','));
  return cursor.take('}');
}

// Reads "[ ... ]" at the cursor, calling read_element(index) at each element.
template <typename ReadElement>
bool read_list(JsonCursor& cursor, ReadElement&& read_element) {
  if (!cursor.take('[')) return false;
  cursor.skip_whitespace();
  if (cursor.peek() == ']') return cursor.take(']');
  std::size_t index = 0;
  do {
    cursor.skip_whitespace();
    if (!read_element(index++)) return false;
  } while (cursor.take(','));
  return cursor.take(']');
}

// A whole text that is one JSON array of strings (white space around it
// allowed), as a page passes the arguments of a call; nothing otherwise.
std::optional<std::vector<std::string>> read_text_array(std::string_view json);

}  // namespace velune
