/*
 * Decodes UTF-8 one sequence at a time and encodes single code points. The validity check and the
 * lossy copy run the same loop: decode at the front, then drop as many bytes as the step reports.
 * Each step reports at least one byte, so both loops end.
 */
#include "text/utf8.h"

#include <cstdint>

namespace velune {
namespace {

constexpr char32_t kReplacementCharacter = 0xFFFD;

// Plain char may be signed: without the cast, C3 would be negative and pass as less than 80.
std::uint8_t byte_at(std::string_view bytes, std::size_t index) {
  return static_cast<std::uint8_t>(bytes[index]);
}

struct LeadByte {
  std::size_t length;        // bytes of the whole sequence; 0 for a byte that cannot lead
  std::uint8_t second_low;   // allowed range of the second byte: it is narrower after
  std::uint8_t second_high;  // E0, ED, F0 and F4 (no overlongs, surrogates or > U+10FFFF)
  char32_t bits;             // payload bits of the lead byte
};

// The order of the tests matters: E0, ED and F0 must be caught before the wider ranges that would
// take them in.
LeadByte classify_lead(std::uint8_t lead) {
  if (lead < 0x80) return {1, 0, 0, lead};
  // 80 to BF only continue a sequence; C0 and C1 could only start overlong forms.
  if (lead < 0xC2) return {0, 0, 0, 0};
  if (lead < 0xE0) return {2, 0x80, 0xBF, lead & 0x1Fu};
  if (lead == 0xE0) return {3, 0xA0, 0xBF, 0};
  // The highest sequence let through, ED 9F BF, is U+D7FF, the last value before the surrogates.
  if (lead == 0xED) return {3, 0x80, 0x9F, 0xD};
  if (lead < 0xF0) return {3, 0x80, 0xBF, lead & 0x0Fu};
  if (lead == 0xF0) return {4, 0x90, 0xBF, 0};
  if (lead < 0xF4) return {4, 0x80, 0xBF, lead & 0x07u};
  if (lead == 0xF4) return {4, 0x80, 0x8F, 4};
  return {0, 0, 0, 0};
}

}  // namespace

Utf8Step decode_utf8_step(std::string_view bytes) {
  const LeadByte lead = classify_lead(byte_at(bytes, 0));
  if (lead.length == 0) return {1, false, 0};
  char32_t code_point = lead.bits;
  for (std::size_t index = 1; index < lead.length; ++index) {
    if (index >= bytes.size()) return {index, false, 0};
    const std::uint8_t byte = byte_at(bytes, index);
    const std::uint8_t low = index == 1 ? lead.second_low : 0x80;
    const std::uint8_t high = index == 1 ? lead.second_high : 0xBF;
    // The offending byte is not counted, so the next step decodes it afresh: E2 82 41 gives length
    // 2, and 41 is then read as "A".
    if (byte < low || byte > high) return {index, false, 0};
    // E2 82 AC: 2, then 82, then 20AC (hexadecimal).
    code_point = (code_point << 6) | (byte & 0x3Fu);
  }
  return {lead.length, true, code_point};
}

void append_utf8(std::string& out, char32_t code_point) {
  const auto put = [&out](char32_t bits) { out.push_back(static_cast<char>(bits)); };
  if (code_point < 0x80) {
    put(code_point);
  } else if (code_point < 0x800) {
    put(0xC0 | (code_point >> 6));
    put(0x80 | (code_point & 0x3F));
  } else if (code_point < 0x10000) {
    // U+FFFD takes this branch and becomes EF BF BD.
    put(0xE0 | (code_point >> 12));
    put(0x80 | ((code_point >> 6) & 0x3F));
    put(0x80 | (code_point & 0x3F));
  } else {
    put(0xF0 | (code_point >> 18));
    put(0x80 | ((code_point >> 12) & 0x3F));
    put(0x80 | ((code_point >> 6) & 0x3F));
    put(0x80 | (code_point & 0x3F));
  }
}

bool is_valid_utf8(std::string_view bytes) {
  while (!bytes.empty()) {
    const Utf8Step step = decode_utf8_step(bytes);
    if (!step.valid) return false;
    bytes.remove_prefix(step.length);
  }
  return true;
}

std::string utf8_lossy(std::string_view bytes) {
  std::string out;
  // Enough for valid input; a lone bad byte grows to three, so the string may still reallocate.
  out.reserve(bytes.size());
  while (!bytes.empty()) {
    const Utf8Step step = decode_utf8_step(bytes);
    if (step.valid) {
      out.append(bytes.substr(0, step.length));
    } else {
      append_utf8(out, kReplacementCharacter);
    }
    bytes.remove_prefix(step.length);
  }
  return out;
}

}  // namespace velune
