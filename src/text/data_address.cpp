/*
 * Builds data addresses for pages and takes such addresses apart again into media type, charset
 * and bytes. Reading runs in a fixed order: clean the text, check the scheme, cut the fragment,
 * split at the first comma, percent-decode the content, undo base64 if the type asks for it, and
 * parse the type last. Many helpers pass string views into the caller's text, so that text must
 * outlive them and stay unchanged while they are in use.
 */
#include "text/data_address.h"

#include <algorithm>

#include "text/escape.h"

namespace velune {

namespace {

constexpr std::string_view kScheme = "data:";
constexpr std::string_view kAsciiWhitespace = " \t\n\f\r";
// Lacks the form feed that kAsciiWhitespace has; the media type parser trims with this narrower
// set.
constexpr std::string_view kHttpWhitespace = " \t\n\r";
constexpr std::string_view kBase64 = "base64";

// Changes only A-Z, whatever the locale, and leaves the bytes of multi-byte characters alone.
char lower(char letter) {
  return letter >= 'A' && letter <= 'Z' ? static_cast<char>(letter - 'A' + 'a') : letter;
}

std::string lowered(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), lower);
  return out;
}

// lower_case must already be in lower case, as only text is converted.
bool equals_ignoring_case(std::string_view text, std::string_view lower_case) {
  return text.size() == lower_case.size() && lowered(text) == lower_case;
}

std::string_view right_trimmed(std::string_view text, std::string_view set) {
  const auto last = text.find_last_not_of(set);
  return last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
}

std::string_view trimmed(std::string_view text, std::string_view set = kAsciiWhitespace) {
  const auto first = text.find_first_not_of(set);
  if (first == std::string_view::npos) return {};
  return right_trimmed(text.substr(first), set);
}

// As an address parser sees the text: no tabs or line breaks anywhere, no
// control characters or spaces around it.
std::string cleaned_address(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char letter : text) {
    if (letter != '\t' && letter != '\n' && letter != '\r') out.push_back(letter);
  }
  // Without the cast, bytes from 0x80 up would be negative where char is signed, and would be
  // trimmed as if they were control characters.
  const auto is_edge = [](char letter) { return static_cast<unsigned char>(letter) <= 0x20; };
  const auto first = std::find_if_not(out.begin(), out.end(), is_edge);
  const auto last = std::find_if_not(out.rbegin(), out.rend(), is_edge).base();
  // In a text of nothing but edge characters, first stops at the end and last at the beginning;
  // the comparison turns that crossed range into an empty string.
  return first < last ? std::string(first, last) : std::string();
}

// "%XX" with two hexadecimal digits is that byte; any other "%" stays.
std::string percent_decoded(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Both digits must lie inside the text, so a final "%4" is copied as it stands. "%41" gives (4
    // << 4) | 1 = 0x41, the letter "A".
    if (text[i] == '%' && i + 2 < text.size()) {
      const auto high = hex_digit_value(text[i + 1]);
      const auto low = hex_digit_value(text[i + 2]);
      if (high && low) {
        out.push_back(static_cast<char>((*high << 4U) | *low));
        // Skips the two digits; the loop's own step passes the "%".
        i += 2;
        continue;
      }
    }
    out.push_back(text[i]);
  }
  return out;
}

std::optional<unsigned> base64_value(char letter) {
  if (letter >= 'A' && letter <= 'Z') return static_cast<unsigned>(letter - 'A');
  if (letter >= 'a' && letter <= 'z') return static_cast<unsigned>(letter - 'a' + 26);
  if (letter >= '0' && letter <= '9') return static_cast<unsigned>(letter - '0' + 52);
  if (letter == '+') return 62U;
  if (letter == '/') return 63U;
  return std::nullopt;
}

// The forgiving base64 decoding of browsers: white space anywhere, padding
// optional, leftover bits dropped; nothing for anything else.
std::optional<std::string> base64_decoded(std::string_view text) {
  std::string letters;
  letters.reserve(text.size());
  for (const char letter : text) {
    if (kAsciiWhitespace.find(letter) == std::string_view::npos) letters.push_back(letter);
  }
  // Padding is taken off only when it fills the last group of four: "QQ==" becomes "QQ". The "="
  // of "QQ=" stays and is refused by base64_value below.
  if (letters.size() % 4 == 0 && letters.ends_with('=')) {
    letters.pop_back();
    if (letters.ends_with('=')) letters.pop_back();
  }
  // One letter over carries just 6 bits, too few for a byte, so no valid text has this length.
  if (letters.size() % 4 == 1) return std::nullopt;
  std::string out;
  out.reserve(letters.size() / 4 * 3 + 2);
  unsigned buffer = 0;
  unsigned bits = 0;
  for (const char letter : letters) {
    const auto value = base64_value(letter);
    if (!value) return std::nullopt;
    // buffer is not cleared between letters: old bits run off the top of the unsigned value, and
    // the mask below picks out the 8 wanted. For "QQ" it holds 16, then 16 * 64 + 16 = 1040 with
    // 12 bits; 1040 >> 4 is 65, "A", and the last 4 bits are dropped.
    buffer = (buffer << 6U) | *value;
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<char>((buffer >> bits) & 0xFFU));
    }
  }
  return out;
}

// The empty text is no token, which is how "text/" and "/html" are refused.
bool is_token(std::string_view text) {
  constexpr std::string_view kSymbols = "!#$%&'*+-.^_`|~";
  return !text.empty() && std::all_of(text.begin(), text.end(), [&](char letter) {
    const char small = lower(letter);
    return (small >= 'a' && small <= 'z') || (letter >= '0' && letter <= '9') ||
           kSymbols.find(letter) != std::string_view::npos;
  });
}

struct MediaType {
  std::string essence;
  std::optional<std::string> charset;
};

// A quoted parameter value from just after its opening quote: backslashes
// escape the next character; the value ends at the closing quote.
std::string quoted_value(std::string_view text, std::size_t& at) {
  // Leaves at on the closing quote, or at the end of the text when there is none. A backslash that
  // is the very last character has nothing to escape and is kept.
  std::string value;
  while (at < text.size() && text[at] != '"') {
    if (text[at] == '\\' && at + 1 < text.size()) ++at;
    value.push_back(text[at++]);
  }
  return value;
}

// "type/subtype" and its parameters; only the charset is kept.
std::optional<MediaType> parsed_media_type(std::string_view text) {
  text = trimmed(text, kHttpWhitespace);
  const auto slash = text.find('/');
  if (slash == std::string_view::npos) return std::nullopt;
  const std::string_view type = text.substr(0, slash);
  // min turns npos into the text's length, so a type without parameters ends where the text ends
  // and the loop below does not run. The later searches use the same device.
  const auto end_of_subtype = std::min(text.find(';', slash), text.size());
  const std::string_view subtype =
      right_trimmed(text.substr(slash + 1, end_of_subtype - slash - 1), kHttpWhitespace);
  if (!is_token(type) || !is_token(subtype)) return std::nullopt;
  MediaType media{lowered(type) + "/" + lowered(subtype), std::nullopt};

  std::size_t at = end_of_subtype;
  // Each round must begin with at on a ';', and each way through the body leaves it there or at
  // the end. For "text/html; Charset=UTF-8" the one round reads the name "charset" and the value
  // "UTF-8", its case kept.
  while (at < text.size()) {
    ++at;  // past ';'
    while (at < text.size() && kHttpWhitespace.find(text[at]) != std::string_view::npos) ++at;
    const auto end_of_name = std::min(text.find_first_of(";=", at), text.size());
    const std::string name = lowered(text.substr(at, end_of_name - at));
    at = end_of_name;
    // A parameter without "=" has no value and is passed over.
    if (at >= text.size() || text[at] == ';') continue;
    ++at;  // past '='
    std::string value;
    if (at < text.size() && text[at] == '"') {
      ++at;
      value = quoted_value(text, at);
      // Whatever stands between the closing quote and the next ';' is ignored.
      at = std::min(text.find(';', at), text.size());
    } else {
      const auto end_of_value = std::min(text.find(';', at), text.size());
      value = std::string(right_trimmed(text.substr(at, end_of_value - at), kHttpWhitespace));
      at = end_of_value;
      // An empty value counts only when it is quoted; without quotes the parameter is dropped.
      if (value.empty()) continue;
    }
    // The first charset wins; later ones are ignored.
    if (name == "charset" && !media.charset) media.charset = value;
  }
  return media;
}

// Types an engine reads as characters, so their charset matters.
bool is_text_type(std::string_view essence) {
  // The comparisons are exact, so the essence must be in lower case, as parsed_media_type returns
  // it.
  return essence.starts_with("text/") || essence.ends_with("+xml") || essence.ends_with("/xml") ||
         essence == "application/json" || essence == "application/javascript";
}

}  // namespace

// Encoding also covers "#" and "%" in the page, so document_of_data_address neither cuts the page
// at a "#" nor decodes a "%" that belongs to it.
std::string data_address(std::string_view page) {
  return "data:text/html;charset=utf-8," + percent_encode(page);
}

std::optional<DataDocument> document_of_data_address(std::string_view address) {
  std::string text = cleaned_address(address);
  if (text.size() < kScheme.size() ||
      !equals_ignoring_case(text.substr(0, kScheme.size()), kScheme))
    return std::nullopt;
  // Must come before rest is taken, because rest points into text. An encoded "%23" is no fragment
  // mark and is decoded with the content later.
  text.erase(std::min(text.find('#'), text.size()));
  const std::string_view rest = std::string_view(text).substr(kScheme.size());
  const auto comma = rest.find(',');
  if (comma == std::string_view::npos) return std::nullopt;

  std::string_view type = trimmed(rest.substr(0, comma));
  // Percent-decoding comes before base64, since the base64 text may itself be encoded, such as
  // "%3D" for "=".
  std::string bytes = percent_decoded(rest.substr(comma + 1));
  // ";base64" at the end of the type, with any case and spaces before it.
  if (type.size() >= kBase64.size() &&
      equals_ignoring_case(type.substr(type.size() - kBase64.size()), kBase64)) {
    // The word counts only after a ';', so a type such as "text/base64" keeps its name and its
    // content is not decoded.
    const std::string_view before =
        right_trimmed(type.substr(0, type.size() - kBase64.size()), " ");
    if (before.ends_with(';')) {
      auto decoded = base64_decoded(bytes);
      if (!decoded) return std::nullopt;
      bytes = std::move(*decoded);
      type = before.substr(0, before.size() - 1);
    }
  }
  std::string full_type(type);
  // A type may be left out before its parameters: ";charset=utf-8" is read as
  // "text/plain;charset=utf-8".
  if (full_type.starts_with(';')) full_type.insert(0, "text/plain");
  // The fallback brings its own charset and so passes the next check: "data:,hi" gives
  // "text/plain", "US-ASCII" and "hi". "data:text/plain,hi" does parse, names no charset, and
  // gives nothing.
  MediaType media = parsed_media_type(full_type).value_or(MediaType{"text/plain", "US-ASCII"});
  if (!media.charset && is_text_type(media.essence)) return std::nullopt;
  return DataDocument{std::move(media.essence), std::move(media.charset), std::move(bytes)};
}

}  // namespace velune
