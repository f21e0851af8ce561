#include "command_line.h"

#include <limits>

#include "utils/utf8.h"

namespace velune {
namespace {

constexpr char16_t kQuote = u'"';
constexpr char16_t kBackslash = u'\\';

bool is_blank(char16_t unit) {
  return unit == u' ' || unit == u'\t';
}

// Walks the command line once; each reader takes from the front.
struct Cursor {
  std::u16string_view rest;

  bool at_end() const { return rest.empty(); }
  char16_t peek() const { return rest.front(); }
  char16_t take() {
    const char16_t unit = rest.front();
    rest.remove_prefix(1);
    return unit;
  }
  void skip_blanks() {
    while (!at_end() && is_blank(peek())) rest.remove_prefix(1);
  }
};

// The program name: quotes only switch quoting and are dropped, backslashes
// are plain characters.
std::u16string read_program_name(Cursor& cursor) {
  std::u16string name;
  bool quoted = false;
  while (!cursor.at_end()) {
    const char16_t unit = cursor.take();
    if (unit == kQuote) {
      quoted = !quoted;
    } else if (is_blank(unit) && !quoted) {
      break;
    } else {
      name.push_back(unit);
    }
  }
  return name;
}

// A run of backslashes: halved before a quote (an odd one escapes the quote),
// literal otherwise.
void read_backslashes(Cursor& cursor, std::u16string& argument) {
  std::size_t count = 0;
  while (!cursor.at_end() && cursor.peek() == kBackslash) {
    cursor.take();
    ++count;
  }
  if (!cursor.at_end() && cursor.peek() == kQuote) {
    argument.append(count / 2, kBackslash);
    if (count % 2 == 1) argument.push_back(cursor.take());
  } else {
    argument.append(count, kBackslash);
  }
}

}  // namespace

std::vector<std::u16string> split_command_line(std::u16string_view command_line,
                                               std::u16string_view program_path) {
  if (command_line.empty()) return {std::u16string(program_path)};

  Cursor cursor{command_line};
  std::vector<std::u16string> arguments{read_program_name(cursor)};
  cursor.skip_blanks();

  std::u16string argument;
  bool quoted = false;
  while (!cursor.at_end()) {
    const char16_t unit = cursor.peek();
    if (is_blank(unit) && !quoted) {
      arguments.push_back(std::move(argument));
      argument.clear();
      cursor.skip_blanks();
    } else if (unit == kBackslash) {
      read_backslashes(cursor, argument);
    } else if (unit == kQuote) {
      cursor.take();
      if (!quoted) {
        quoted = true;
      } else if (!cursor.at_end() && cursor.peek() == kQuote) {
        argument.push_back(cursor.take());  // "" inside quotes: one literal quote
      } else if (!cursor.at_end()) {
        quoted = false;
      }
      // A closing quote that ends the line leaves the argument quoted, so
      // that an empty quoted last argument is kept.
    } else {
      argument.push_back(cursor.take());
    }
  }
  if (!argument.empty() || quoted) arguments.push_back(std::move(argument));
  return arguments;
}

std::optional<std::string> utf16_to_utf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t index = 0; index < text.size(); ++index) {
    const char32_t unit = text[index];
    if (unit >= 0xDC00 && unit <= 0xDFFF) return std::nullopt;
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      if (index + 1 == text.size()) return std::nullopt;
      const char32_t low = text[index + 1];
      if (low < 0xDC00 || low > 0xDFFF) return std::nullopt;
      append_utf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
      ++index;
    } else {
      append_utf8(out, unit);
    }
  }
  return out;
}

namespace {

// Whole-text, case-insensitive match against a lower-case switch. Only ASCII
// letters are folded: no other character lower-cases to "/", "c", "s" or "p".
bool is_switch(std::string_view argument, std::string_view lower_switch) {
  if (argument.size() != lower_switch.size()) return false;
  for (std::size_t index = 0; index < argument.size(); ++index) {
    char letter = argument[index];
    if (letter >= 'A' && letter <= 'Z') letter = static_cast<char>(letter - 'A' + 'a');
    if (letter != lower_switch[index]) return false;
  }
  return true;
}

}  // namespace

Mode choose_mode(const std::vector<std::string>& arguments) {
  if (arguments.size() < 2) return ConfigureMode{};
  const std::string& switch_text = arguments[1];
  if (is_switch(switch_text, "/c")) return ConfigureMode{};
  if (is_switch(switch_text, "/s")) return ShowMode{};
  if (is_switch(switch_text, "/p") && arguments.size() >= 3) {
    if (const auto handle = parse_handle_number(arguments[2])) return PreviewMode{*handle};
  }
  return ConfigureMode{};
}

std::optional<std::int64_t> parse_handle_number(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;

  // Accumulated as a magnitude so that the most negative value fits too.
  constexpr std::uint64_t kMaxPositive = std::numeric_limits<std::int64_t>::max();
  const std::uint64_t limit = negative ? kMaxPositive + 1 : kMaxPositive;
  std::uint64_t magnitude = 0;
  for (const char letter : text) {
    if (letter < '0' || letter > '9') return std::nullopt;
    const auto digit = static_cast<std::uint64_t>(letter - '0');
    if (magnitude > (limit - digit) / 10) return std::nullopt;
    magnitude = magnitude * 10 + digit;
  }
  if (!negative) return static_cast<std::int64_t>(magnitude);
  if (magnitude == kMaxPositive + 1) return std::numeric_limits<std::int64_t>::min();
  return -static_cast<std::int64_t>(magnitude);
}

}  // namespace velune
