// Signatures in minisign's format (Ed25519), checked with libsodium: the
// public key as the second line of a minisign.pub gives it, and a .minisig
// file of four lines (an untrusted comment, the signature, the trusted
// comment, the signature over signature and trusted comment). Both of
// minisign's forms are taken: the prehashed one ("ED", the BLAKE2b-512 hash
// of the file signed, minisign's default) and the legacy one ("Ed", the
// file itself signed).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace velune {

struct MinisignKey {
  std::array<unsigned char, 8> key_id{};
  std::array<unsigned char, 32> public_key{};
};

// The key from its base64 text (white space around it allowed); nothing
// when it is not a minisign Ed25519 public key.
std::optional<MinisignKey> read_minisign_key(std::string_view base64_text);

// A key id as minisign prints it: 16 upper-case hexadecimal digits.
std::string key_id_text(const std::array<unsigned char, 8>& key_id);

// The most a .minisig file may hold: its trusted comment is at most 8 KiB.
inline constexpr std::size_t kSignatureFileLimit = 16 * 1024;

// A signature that holds, with what its signer vouched for.
struct SignedList {
  std::string trusted_comment;
  std::int64_t timestamp = 0;  // the trusted comment's "timestamp:", seconds
};

// Why a signature does not hold, in a few words for a diagnostic line.
struct SignatureRefusal {
  std::string reason;
};

// Checks the signature file's signature of `data` by `key`. It holds when
// the file is well formed, was made by the key (the same key id), signs
// these bytes and signs its trusted comment, and the trusted comment
// carries minisign's "timestamp:" no older than `not_before` (a list
// replayed from before the one accepted is refused).
std::variant<SignedList, SignatureRefusal> check_signature(
    std::string_view data, std::string_view signature_file, const MinisignKey& key,
    std::optional<std::int64_t> not_before = std::nullopt);

}  // namespace velune
