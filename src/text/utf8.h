// UTF-8 checks for text that comes from outside the program.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace velune {

// One decoding step at the front of a byte sequence. A well-formed sequence
// gives its code point; an ill-formed one gives the length of its maximal
// subpart (at least one byte), which is what one U+FFFD replaces.
struct Utf8Step {
  std::size_t length = 0;
  bool valid = false;
  char32_t code_point = 0;  // meaningful only when valid
};

// Decodes the sequence at the start of bytes, which must not be empty.
Utf8Step decode_utf8_step(std::string_view bytes);

// Appends the UTF-8 form of a Unicode scalar value.
void append_utf8(std::string& out, char32_t code_point);

bool is_valid_utf8(std::string_view bytes);

// The bytes as UTF-8, each invalid sequence replaced by U+FFFD.
std::string utf8_lossy(std::string_view bytes);

}  // namespace velune
