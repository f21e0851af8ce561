/*
 * Writes sources and a rotation as one JSON text, and reads such a text or a plain list of
 * addresses back. An import goes from file to text, and the first character that is not whitespace
 * then picks the JSON reader or the line reader. Both end in an ImportRead with either a list or a
 * refusal and its reason, so a half-read list does not get out. The file form is indented, the
 * page form compact.
 */
#include "settings/exported_list.h"

#include <glib.h>

#include "settings/file_io.h"
#include "settings/json_cursor.h"
#include "settings/json_record.h"
#include "settings/rotation_json.h"
#include "settings/stored_config_json.h"
#include "text/escape.h"
#include "text/utf8.h"

namespace velune {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The text one level down: each line after the first indented by two
// spaces (a JSON text holds line ends only between its tokens).
std::string one_level_down(std::string_view text) {
  std::string out;
  for (const char letter : text) {
    out += letter;
    if (letter == '\n') out += "  ";
  }
  return out;
}

ImportRead refused(ImportRefusal refusal, std::string reason, std::size_t line = 0) {
  return ImportRead{std::nullopt, std::move(reason), refusal, line};
}

ImportRead read_exported_json(std::string_view text) {
  ExportedList list;
  JsonCursor cursor{text};
  // A rotation turned down by its reader and broken JSON both make read_record fail; this flag
  // tells them apart. If skip_value fails it stays false, and the answer is not_a_list.
  bool rotation_refused = false;
  const bool read = read_record(
      cursor,
      {{"custom_sources", [&](JsonCursor& at) { return read_sources(at, list.custom_sources); }},
       {"rotation",
        [&](JsonCursor& at) {
          // The rotation file's own reader, on the member's text.
          const std::size_t start = at.position;
          // skip_value moves the cursor past the member, so the text from start to the new
          // position is that value alone: from 40 to 52 it is 12 bytes.
          if (!at.skip_value()) return false;
          list.rotation = read_rotation(at.text.substr(start, at.position - start));
          rotation_refused = !list.rotation;
          return !rotation_refused;
        },
        false}});
  cursor.skip_whitespace();
  if (rotation_refused)
    return refused(ImportRefusal::unreadable_rotation, "its rotation is not one Velune can read");
  if (!read || !cursor.at_end())
    return refused(ImportRefusal::not_a_list, "it is not a list exported by Velune");
  return ImportRead{std::move(list), {}};
}

bool is_blank(char letter) {
  return letter == ' ' || letter == '\t';
}

std::string_view trimmed(std::string_view line) {
  while (!line.empty() && is_blank(line.front())) line.remove_prefix(1);
  while (!line.empty() && is_blank(line.back())) line.remove_suffix(1);
  return line;
}

bool has_control_character(std::string_view text) {
  for (const char letter : text) {
    // Where char is signed, the UTF-8 byte 0xC3 would be -61 and pass for a control character
    // below 0x20 without this cast.
    const auto byte = static_cast<unsigned char>(letter);
    if (byte < 0x20 || byte == 0x7F) return true;
  }
  return false;
}

// A scheme as RFC 3986 has it ("https:", "file:"), or an absolute path.
bool is_address(std::string_view line) {
  if (line.starts_with('/')) return true;
  const std::string text(line);
  // g_uri_parse_scheme, not g_uri_peek_scheme: the latter interns every
  // scheme it meets for the life of the process.
  gchar* scheme = g_uri_parse_scheme(text.c_str());
  const bool has_scheme = scheme != nullptr;
  g_free(scheme);
  return has_scheme;
}

ImportRead read_address_lines(std::string_view text) {
  ExportedList list;
  std::size_t number = 0;
  while (!text.empty()) {
    ++number;
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    // The carriage return goes before the trimming, which knows just spaces and tabs; left in, it
    // would be refused as a control character.
    if (line.ends_with('\r')) line.remove_suffix(1);
    line = trimmed(line);
    if (line.empty() || line.starts_with('#')) continue;
    // One bad line refuses the whole import. A tab inside the line counts as a control character;
    // those at its ends are already gone.
    if (has_control_character(line) || !is_address(line)) {
      return refused(ImportRefusal::not_an_address,
                     "line " + std::to_string(number) + " is not an address", number);
    }
    list.custom_sources.push_back(Source{std::string(line), std::string(line)});
  }
  if (list.custom_sources.empty()) return refused(ImportRefusal::no_address, "it holds no address");
  return ImportRead{std::move(list), {}};
}

}  // namespace

std::string exported_list_file_text(const std::vector<Source>& sources, const Rotation& rotation) {
  std::string out = "{\n  ";
  append_json_string(out, "custom_sources");
  out += ": ";
  out += file_sources_text(sources);
  out += ",\n  ";
  append_json_string(out, "rotation");
  out += ": ";
  out += one_level_down(rotation_file_text(rotation));
  out += "\n}";
  return out;
}

bool save_exported_list(const std::filesystem::path& path, const std::vector<Source>& sources,
                        const Rotation& rotation) {
  // The check passed along uses the JSON reader directly, so a plain address list at that path
  // does not pass it, though an import would take one.
  return save_stored_file(
      path, exported_list_file_text(sources, rotation),
      [](std::string_view stored) { return read_exported_json(stored).list.has_value(); });
}

ImportRead read_imported_list(std::string_view text) {
  if (!is_valid_utf8(text)) return refused(ImportRefusal::not_text, "it is not UTF-8 text");
  // Editors on other systems begin a text with a byte-order mark.
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  // This cursor just looks ahead; the line reader gets the text with its leading blank lines, so
  // its line numbers stay right.
  JsonCursor start{text};
  start.skip_whitespace();
  if (start.peek() == '{') return read_exported_json(text);
  return read_address_lines(text);
}

ImportRead read_imported_file(const std::filesystem::path& path) {
  StoredFileRead read = read_stored_file(path);
  switch (read.status) {
    case StoredFileStatus::read:
      return read_imported_list(read.contents);
    case StoredFileStatus::missing:
      return refused(ImportRefusal::no_file, "there is no such file");
    case StoredFileStatus::not_regular:
      return refused(ImportRefusal::not_a_file, "it is " + read.reason);
    // Leaves the switch for the last return, so that the function ends in a return whatever the
    // status.
    case StoredFileStatus::too_large:
      break;
    case StoredFileStatus::unreadable:
      return refused(ImportRefusal::unreadable, "it cannot be read: " + read.reason);
  }
  return refused(ImportRefusal::too_large, "it is " + read.reason);
}

std::string_view refusal_name(ImportRefusal refusal) {
  switch (refusal) {
    case ImportRefusal::none:
      return "none";
    case ImportRefusal::not_text:
      return "not_text";
    case ImportRefusal::not_a_list:
      return "not_a_list";
    case ImportRefusal::unreadable_rotation:
      return "unreadable_rotation";
    case ImportRefusal::not_an_address:
      return "not_an_address";
    case ImportRefusal::no_address:
      return "no_address";
    case ImportRefusal::no_file:
      return "no_file";
    case ImportRefusal::not_a_file:
      return "not_a_file";
    case ImportRefusal::too_large:
      return "too_large";
    case ImportRefusal::unreadable:
      break;
  }
  return "unreadable";
}

std::string imported_list_page_text(const ExportedList& list) {
  std::string out = "{";
  append_json_string(out, "custom_sources");
  out += ':';
  append_page_sources(out, list.custom_sources);
  out += ',';
  append_json_string(out, "rotation");
  out += ':';
  // The member is written either way, with null for a list that brought no rotation.
  out += list.rotation ? rotation_page_text(*list.rotation) : "null";
  out += '}';
  return out;
}

}  // namespace velune
