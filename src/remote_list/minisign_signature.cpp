/*
 * Reads minisign public keys and checks signature files with libsodium. A key and a signature are
 * both base64 text over a two-byte algorithm tag, an eight-byte key id and the raw bytes, so one
 * strict decoder serves both. The check goes from the file's shape to the key id, then the
 * signature over the data, then the signature over the trusted comment, and reads the timestamp
 * only once that comment is proven. Failures come back as values, with a reason for a signature
 * and nothing for a key.
 */
#include "remote_list/minisign_signature.h"

#include <sodium.h>

#include <charconv>
#include <vector>

namespace velune {
namespace {

constexpr std::string_view kUntrustedPrefix = "untrusted comment: ";
constexpr std::string_view kTrustedPrefix = "trusted comment: ";
constexpr std::string_view kTimestampField = "timestamp:";
// The two tags differ only in case, so they are compared exactly. This one also opens a public
// key, whichever form its signatures take.
constexpr std::string_view kLegacyAlgorithm = "Ed";
constexpr std::string_view kPrehashedAlgorithm = "ED";

// Tag, key id, then the raw bytes: 2 + 8 + 32 = 42 for a key and 2 + 8 + 64 = 74 for a signature.
constexpr std::size_t kKeyBytes = 2 + 8 + crypto_sign_PUBLICKEYBYTES;
constexpr std::size_t kSignatureBytes = 2 + 8 + crypto_sign_BYTES;

// sodium_init gives 1 when the library is already started, so only a negative result is a failure.
// The static keeps the first outcome for later calls.
bool sodium_ready() {
  static const bool ready = sodium_init() >= 0;
  return ready;
}

std::string_view trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

// Exactly `size` bytes from standard base64, or nothing.
std::optional<std::vector<unsigned char>> from_base64(std::string_view text, std::size_t size) {
  if (!sodium_ready()) return std::nullopt;
  std::vector<unsigned char> bytes(size);
  std::size_t length = 0;
  const char* end = nullptr;
  // No characters are ignored, so white space inside the text fails and callers trim first. Given
  // an end pointer, libsodium stops at a bad character and still reports success, hence the test
  // that it reached the end. Without the length test a short text would pass with zeros at its
  // tail.
  if (sodium_base642bin(bytes.data(), bytes.size(), text.data(), text.size(), nullptr, &length,
                        &end, sodium_base64_VARIANT_ORIGINAL) != 0 ||
      length != size || end != text.data() + text.size()) {
    return std::nullopt;
  }
  return bytes;
}

// The file's lines without their ends ("\n", or "\r\n" as an editor on
// another system may write them).
std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> lines;
  // A final line end adds no empty line, while blank lines in between are kept: "a\r\n\nb\n" gives
  // "a", "" and "b".
  while (!text.empty()) {
    const auto end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

// The number after "timestamp:" at the start of one of the trusted
// comment's tab-separated fields.
std::optional<std::int64_t> timestamp_of(std::string_view comment) {
  // The first field that starts with the name decides, even when its number is bad.
  // "file:a\ttimestamp:120" skips one field and gives 120.
  while (true) {
    const auto end = comment.find('\t');
    const std::string_view field = comment.substr(0, end);
    if (field.starts_with(kTimestampField)) {
      const std::string_view digits = field.substr(kTimestampField.size());
      std::int64_t value = 0;
      const auto [at, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
      // from_chars stops quietly at the first character that is no digit and accepts a minus sign,
      // so "12x" and "-5" are refused here. An empty or overflowing number sets the error.
      if (error != std::errc{} || at != digits.data() + digits.size() || value < 0) {
        return std::nullopt;
      }
      return value;
    }
    if (end == std::string_view::npos) return std::nullopt;
    comment.remove_prefix(end + 1);
  }
}

// Tabs pass because they separate the comment's fields. The cast matters where char is signed:
// bytes of UTF-8 text would be negative there and count as control characters.
bool printable(std::string_view text) {
  for (const char letter : text) {
    const auto byte = static_cast<unsigned char>(letter);
    if ((byte < 0x20 && letter != '\t') || byte == 0x7F) return false;
  }
  return true;
}

SignatureRefusal refused(std::string reason) {
  return SignatureRefusal{std::move(reason)};
}

}  // namespace

std::optional<MinisignKey> read_minisign_key(std::string_view base64_text) {
  const auto bytes = from_base64(trimmed(base64_text), kKeyBytes);
  if (!bytes ||
      std::string_view(reinterpret_cast<const char*>(bytes->data()), 2) != kLegacyAlgorithm) {
    return std::nullopt;
  }
  MinisignKey key;
  std::copy(bytes->begin() + 2, bytes->begin() + 10, key.key_id.begin());
  std::copy(bytes->begin() + 10, bytes->end(), key.public_key.begin());
  return key;
}

std::string key_id_text(const std::array<unsigned char, 8>& key_id) {
  // minisign prints the id as a little-endian number.
  static constexpr std::string_view kDigits = "0123456789ABCDEF";
  std::string text;
  // Walks from the last byte to the first, high half before low: a first byte of 0x1A followed by
  // seven zeros gives "000000000000001A".
  for (auto byte = key_id.rbegin(); byte != key_id.rend(); ++byte) {
    text += kDigits[*byte >> 4U];
    text += kDigits[*byte & 0xFU];
  }
  return text;
}

std::variant<SignedList, SignatureRefusal> check_signature(std::string_view data,
                                                           std::string_view signature_file,
                                                           const MinisignKey& key,
                                                           std::optional<std::int64_t> not_before) {
  if (!sodium_ready()) return refused("the signature library could not start");
  if (signature_file.size() > kSignatureFileLimit)
    return refused("the signature file is too large");
  const std::vector<std::string_view> lines = lines_of(signature_file);
  // The count is tested first because the lines are indexed below. Lines after the fourth are
  // ignored, and the untrusted comment is looked at for its prefix alone.
  if (lines.size() < 4 || !lines[0].starts_with(kUntrustedPrefix) ||
      !lines[2].starts_with(kTrustedPrefix)) {
    return refused("the signature file is not in minisign's format");
  }
  const auto signature = from_base64(trimmed(lines[1]), kSignatureBytes);
  // The fourth line holds a bare signature of 64 bytes, with no tag or key id before it.
  const auto comment_signature = from_base64(trimmed(lines[3]), crypto_sign_BYTES);
  if (!signature || !comment_signature) {
    return refused("the signature file is not in minisign's format");
  }
  const std::string_view algorithm(reinterpret_cast<const char*>(signature->data()), 2);
  const bool prehashed = algorithm == kPrehashedAlgorithm;
  if (!prehashed && algorithm != kLegacyAlgorithm) {
    return refused("the signature's algorithm is not minisign's Ed25519");
  }
  const std::array<unsigned char, 8> key_id = [&] {
    std::array<unsigned char, 8> id{};
    std::copy(signature->begin() + 2, signature->begin() + 10, id.begin());
    return id;
  }();
  // Compared before any verification, so that a list signed by another key is reported with both
  // ids instead of as a plain mismatch.
  if (key_id != key.key_id) {
    return refused("signed by key " + key_id_text(key_id) + ", not by the configured key " +
                   key_id_text(key.key_id));
  }
  const unsigned char* signature_bytes = signature->data() + 10;

  // Declared outside the branch because `message` points into it until the verification is done.
  std::array<unsigned char, crypto_generichash_BYTES_MAX> hash{};
  const auto* message = reinterpret_cast<const unsigned char*>(data.data());
  std::size_t message_size = data.size();
  if (prehashed) {
    crypto_generichash(hash.data(), hash.size(), message, message_size, nullptr, 0);
    message = hash.data();
    message_size = hash.size();
  }
  if (crypto_sign_verify_detached(signature_bytes, message, message_size, key.public_key.data()) !=
      0) {
    return refused("the signature does not match the list");
  }

  const std::string_view comment = lines[2].substr(kTrustedPrefix.size());
  // The second signature covers the 64 signature bytes followed by the comment without its prefix:
  // for "timestamp:120" that is 64 + 13 = 77 bytes. This ties the comment to this signature, so
  // one taken from another file signed by the same key does not pass.
  std::vector<unsigned char> signed_comment(signature_bytes, signature_bytes + crypto_sign_BYTES);
  signed_comment.insert(signed_comment.end(), comment.begin(), comment.end());
  if (!printable(comment) ||
      crypto_sign_verify_detached(comment_signature->data(), signed_comment.data(),
                                  signed_comment.size(), key.public_key.data()) != 0) {
    return refused("the signature's trusted comment is not the one signed");
  }
  const auto timestamp = timestamp_of(comment);
  if (!timestamp) return refused("the trusted comment carries no timestamp");
  // An equal timestamp passes: with 120 accepted before, 119 is refused and 120 is not. Without
  // `not_before` the age is not looked at.
  if (not_before && *timestamp < *not_before) {
    return refused("the signature's timestamp is older than the accepted list's (a replay)");
  }
  return SignedList{std::string(comment), *timestamp};
}

}  // namespace velune
