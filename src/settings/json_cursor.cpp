/*
 * Walks JSON text through one shared cursor: decodes strings, reads booleans and bounded integers,
 * and checks and passes over values that are not wanted. The helpers and the cursor's methods move
 * the same position, which never goes past the end of the text, since bytes are taken only once
 * they are known to be there. A refusal can leave the position in the middle of a value, so the
 * whole text has to be given up then. The scalar readers expect white space to be skipped already,
 * while take skips it itself.
 */
#include "settings/json_cursor.h"

#include <vector>

#include "text/escape.h"
#include "text/utf8.h"

namespace velune {
namespace {

bool is_json_whitespace(char letter) {
  return letter == ' ' || letter == '\t' || letter == '\n' || letter == '\r';
}

bool is_digit(char letter) {
  return letter >= '0' && letter <= '9';
}

bool is_high_surrogate(char32_t unit) {
  return unit >= 0xD800 && unit <= 0xDBFF;
}
bool is_low_surrogate(char32_t unit) {
  return unit >= 0xDC00 && unit <= 0xDFFF;
}

// The four hexadecimal digits after "\u".
std::optional<char32_t> read_hex4(JsonCursor& cursor) {
  // The subtraction cannot wrap, because position is at most the text's size.
  if (cursor.text.size() - cursor.position < 4) return std::nullopt;
  char32_t unit = 0;
  for (int index = 0; index < 4; ++index) {
    const auto digit = hex_digit_value(cursor.text[cursor.position++]);
    if (!digit) return std::nullopt;
    unit = unit * 16 + *digit;
  }
  return unit;
}

// The code point of a "\u" escape whose "\u" is already taken, joining a
// surrogate pair written as two escapes.
std::optional<char32_t> read_unicode_escape(JsonCursor& cursor) {
  const auto unit = read_hex4(cursor);
  // A low surrogate may only come second, so one standing first is refused.
  if (!unit || is_low_surrogate(*unit)) return std::nullopt;
  if (!is_high_surrogate(*unit)) return unit;
  // Near the end substr gives a shorter piece, which compares unequal, so a lone high surrogate is
  // refused there too.
  if (cursor.text.substr(cursor.position, 2) != "\\u") return std::nullopt;
  cursor.position += 2;
  const auto low = read_hex4(cursor);
  if (!low || !is_low_surrogate(*low)) return std::nullopt;
  // Each half carries ten bits: for D83D and DE00 this is 0x10000 + (0x3D << 10) + 0x200 =
  // 0x1F600.
  return 0x10000 + ((*unit - 0xD800) << 10) + (*low - 0xDC00);
}

std::optional<char> simple_escape(char letter) {
  switch (letter) {
    case '"':
      return '"';
    case '\\':
      return '\\';
    case '/':
      return '/';
    case 'b':
      return '\b';
    case 'f':
      return '\f';
    case 'n':
      return '\n';
    case 'r':
      return '\r';
    case 't':
      return '\t';
    default:
      return std::nullopt;
  }
}

bool skip_digits(JsonCursor& cursor) {
  const std::size_t start = cursor.position;
  while (is_digit(cursor.peek())) ++cursor.position;
  return cursor.position > start;
}

// Number grammar only; the value is never needed, so no size is too large.
bool skip_number(JsonCursor& cursor) {
  if (cursor.peek() == '-') ++cursor.position;
  // A leading zero stands alone: of "012" only the "0" is taken, and the "12" left over is refused
  // by the caller, which looks for a comma, a closing bracket or the end.
  if (cursor.peek() == '0') {
    ++cursor.position;
  } else if (!skip_digits(cursor)) {
    return false;
  }
  if (cursor.peek() == '.') {
    ++cursor.position;
    if (!skip_digits(cursor)) return false;
  }
  if (cursor.peek() == 'e' || cursor.peek() == 'E') {
    ++cursor.position;
    if (cursor.peek() == '+' || cursor.peek() == '-') ++cursor.position;
    if (!skip_digits(cursor)) return false;
  }
  return true;
}

bool skip_literal(JsonCursor& cursor, std::string_view literal) {
  // On a mismatch the cursor stays put, which lets read_boolean try "false" after "true". What
  // follows the literal is left for the caller to check.
  if (cursor.text.substr(cursor.position, literal.size()) != literal) return false;
  cursor.position += literal.size();
  return true;
}

bool skip_scalar(JsonCursor& cursor) {
  switch (cursor.peek()) {
    case '"':
      return cursor.read_string().has_value();
    case 't':
      return skip_literal(cursor, "true");
    case 'f':
      return skip_literal(cursor, "false");
    case 'n':
      return skip_literal(cursor, "null");
    // Anything else must be a number, so a stray "]" after a trailing comma, as in "[1,]", fails
    // here.
    default:
      return skip_number(cursor);
  }
}

// One open object or list while a value is skipped.
struct OpenContainer {
  // Also tells the kind: '}' means an object, whose members need keys, and ']' a list.
  char closing;
  std::set<std::string> keys;  // objects only
};

// Reads a member's key and colon inside a skipped object.
bool skip_key(JsonCursor& cursor, OpenContainer& object) {
  cursor.skip_whitespace();
  std::optional<std::string> key = cursor.read_string();
  if (!key || !object.keys.insert(std::move(*key)).second) return false;
  return cursor.take(':');
}

}  // namespace

void JsonCursor::skip_whitespace() {
  while (!at_end() && is_json_whitespace(text[position])) ++position;
}

bool JsonCursor::take(char expected) {
  skip_whitespace();
  if (at_end() || text[position] != expected) return false;
  ++position;
  return true;
}

std::optional<std::string> JsonCursor::read_string() {
  if (peek() != '"') return std::nullopt;
  ++position;
  std::string value;
  while (!at_end()) {
    const char letter = text[position++];
    if (letter == '"') return value;
    // Where char is signed, bytes from 0x80 up are negative; without the cast they would count as
    // control characters and UTF-8 text would be refused.
    if (static_cast<unsigned char>(letter) < 0x20) return std::nullopt;
    if (letter != '\\') {
      // Bytes are copied without a UTF-8 check; a caller that needs valid text checks it
      // beforehand, as read_rotation does.
      value.push_back(letter);
      continue;
    }
    if (at_end()) return std::nullopt;
    const char escape = text[position++];
    if (escape == 'u') {
      const auto code_point = read_unicode_escape(*this);
      if (!code_point) return std::nullopt;
      append_utf8(value, *code_point);
    } else if (const auto replacement = simple_escape(escape)) {
      value.push_back(*replacement);
    } else {
      return std::nullopt;
    }
  }
  // The text ended before the closing quote.
  return std::nullopt;
}

std::optional<bool> JsonCursor::read_boolean() {
  if (skip_literal(*this, "true")) return true;
  if (skip_literal(*this, "false")) return false;
  return std::nullopt;
}

std::optional<long long> JsonCursor::read_integer(long long min, long long max) {
  const std::size_t start = position;
  if (!skip_number(*this)) return std::nullopt;
  const std::string_view number = text.substr(start, position - start);
  // The spelling decides, not the value: "1e2" is refused although it equals 100.
  if (number.find_first_of(".eE") != std::string_view::npos) return std::nullopt;
  // front() is valid because skip_number succeeds only after taking at least one digit.
  const bool negative = number.front() == '-';
  // Beyond any bound a stored file uses, and short of overflowing.
  constexpr std::size_t kMostDigits = 15;
  const std::string_view digits = number.substr(negative ? 1 : 0);
  // Must come before the loop: fifteen digits give at most 999999999999999, which long long holds,
  // so the sum below cannot overflow.
  if (digits.size() > kMostDigits) return std::nullopt;
  long long value = 0;
  for (const char digit : digits) value = value * 10 + (digit - '0');
  if (negative) value = -value;
  if (value < min || value > max) return std::nullopt;
  return value;
}

// Keeps the open containers on a heap vector instead of the call stack, so deep nesting cannot
// exhaust the stack. For [1,{"a":2}] the list is pushed, 1 passes, the comma leads to the object,
// whose key is read before it is pushed; after 2 both are closed in the inner loop, and the empty
// vector ends the walk.
bool JsonCursor::skip_value() {
  std::vector<OpenContainer> open;
  for (;;) {
    // A value starts here: open a container, or pass over a scalar.
    skip_whitespace();
    const char first = peek();
    if (first == '{' || first == '[') {
      ++position;
      OpenContainer container{first == '{' ? '}' : ']', {}};
      // An empty container is closed at once and never pushed; it then counts as an ended value
      // like a scalar.
      if (!take(container.closing)) {
        if (first == '{' && !skip_key(*this, container)) return false;
        open.push_back(std::move(container));
        continue;
      }
    } else if (!skip_scalar(*this)) {
      return false;
    }
    // A value has ended: close what it ended, or go on to the next member.
    for (;;) {
      if (open.empty()) return true;
      OpenContainer& innermost = open.back();
      if (take(innermost.closing)) {
        open.pop_back();
        continue;
      }
      if (!take(',')) return false;
      // In an object a comma must be followed by a key, so the cursor stands at a value again when
      // the outer loop goes on.
      if (innermost.closing == '}' && !skip_key(*this, innermost)) return false;
      break;
    }
  }
}

std::optional<std::vector<std::string>> read_text_array(std::string_view json) {
  JsonCursor cursor{json};
  std::vector<std::string> texts;
  const bool read = read_list(cursor, [&](std::size_t) {
    std::optional<std::string> text = cursor.read_string();
    if (!text) return false;
    texts.push_back(std::move(*text));
    return true;
  });
  cursor.skip_whitespace();
  // Text after the closing bracket refuses the whole, even when the array itself was well formed.
  if (!read || !cursor.at_end()) return std::nullopt;
  return texts;
}

}  // namespace velune
