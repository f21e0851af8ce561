// Text written into other texts: JSON strings, script string literals, the
// quoted texts of log lines, and percent-encoding. Each form escapes exactly
// what would otherwise change the meaning of the text around it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velune {

// A JSON string: '"', '\\' and the control characters U+0000..U+001F are
// escaped ("\b", "\t", "\n", "\f", "\r", else "\u00xx" in lower case);
// everything else, "/" and U+007F included, is written unchanged.
void append_json_string(std::string& out, std::string_view text);
std::string json_string(std::string_view text);

// A JavaScript string literal in double quotes that carries any text
// unchanged: quotes, backslashes, control characters, U+007F and the line
// separators U+2028/U+2029 are escaped.
std::string js_string_literal(std::string_view text);

// A text in double quotes for a log line: a backslash before '"' and '\\';
// "\n", "\r", "\t", "\0"; any other character that would not show as itself
// (control, format, separator but the plain space, private use, unassigned)
// as "\u{hex}". Bytes that are not UTF-8 show as U+FFFD.
void append_log_quoted(std::string& out, std::string_view text);

// Every byte but A-Z, a-z, 0-9, '-', '.', '_' and '~' as "%XX" with
// upper-case hexadecimal digits.
std::string percent_encode(std::string_view bytes);

// The value of one hexadecimal digit, in either case; nothing for any other
// character. What the escapes above write, the readers read back with this.
std::optional<unsigned> hex_digit_value(char letter);

}  // namespace velune
