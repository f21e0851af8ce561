/*
 * Reads the record of a remote list, judges its address and key, and writes it back as compact
 * JSON. read_remote_rotation lets read_record fill the fields, then asks refusal_of whether they
 * can be used together. Both failures come back as text, and remote may by then be partly or
 * wholly filled, so callers must use it only when the returned text is empty.
 */
#include "settings/remote_rotation.h"

#include <cctype>
#include <string_view>

#include "settings/json_record.h"
#include "text/escape.h"

namespace velune {
namespace {

bool read_minutes(JsonCursor& cursor, int& minutes) {
  const auto value = cursor.read_integer(kRemoteRotationMinutesMin, kRemoteRotationMinutesMax);
  if (!value) return false;
  minutes = static_cast<int>(*value);
  return true;
}

bool read_key(JsonCursor& cursor, std::optional<std::string>& key) {
  std::string text;
  if (!read_string_into(cursor, text)) return false;
  key = std::move(text);
  return true;
}

// The address's scheme in lower case (schemes are case-insensitive), or ""
// when it has none.
std::string scheme_of(std::string_view url) {
  const auto colon = url.find(':');
  if (colon == std::string_view::npos || colon == 0) return {};
  std::string scheme;
  for (const char letter : url.substr(0, colon)) {
    // isalnum and tolower need a value in the range of unsigned char; a plain char above 127 may
    // be negative.
    const auto byte = static_cast<unsigned char>(letter);
    if (std::isalnum(byte) == 0 && letter != '+' && letter != '-' && letter != '.') return {};
    scheme.push_back(static_cast<char>(std::tolower(byte)));
  }
  return scheme;
}

// Why a well-formed record cannot be used, or "".
std::string refusal_of(const RemoteRotation& remote) {
  // Tested before the scheme, so an empty key is refused with https: and file: too, and the http:
  // test below need only ask whether there is a key.
  if (remote.public_key && remote.public_key->empty()) {
    return "\"remote_rotation\": \"public_key\" is empty";
  }
  const std::string scheme = scheme_of(remote.url);
  if (scheme == "http" && !remote.public_key) {
    return "\"remote_rotation\": an http: address needs \"public_key\" (use https:, or sign the "
           "list)";
  }
  if (scheme != "https" && scheme != "http" && scheme != "file") {
    return "\"remote_rotation\": the address must begin with https:, file: or http:";
  }
  return {};
}

}  // namespace

std::string read_remote_rotation(JsonCursor& cursor, RemoteRotation& remote) {
  // Kept for the refusal of a record that read well, when the cursor already stands past it.
  const std::size_t start = cursor.position;
  const bool read = read_record(
      cursor,
      {{"url", [&](JsonCursor& at) { return read_string_into(at, remote.url); }},
       {"minutes", [&](JsonCursor& at) { return read_minutes(at, remote.minutes); }, false},
       {"public_key", [&](JsonCursor& at) { return read_key(at, remote.public_key); }, false}});
  if (!read) {
    return "\"remote_rotation\" is not a remote list ({\"url\": text, \"minutes\": 1 to 1440, "
           "\"public_key\": text})";
  }
  std::string refusal = refusal_of(remote);
  // Well formed but refused: the refusal points at the record.
  if (!refusal.empty()) cursor.position = start;
  return refusal;
}

std::string remote_rotation_text(const RemoteRotation& remote) {
  std::string out = "{\"url\":";
  append_json_string(out, remote.url);
  out += ",\"minutes\":" + std::to_string(remote.minutes);
  if (remote.public_key) {
    out += ",\"public_key\":";
    append_json_string(out, *remote.public_key);
  }
  out.push_back('}');
  return out;
}

}  // namespace velune
