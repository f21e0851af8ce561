#include "command_line/windows_command_line.h"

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

}  // namespace velune
