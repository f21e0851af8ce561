/*
 * Turns the page's export request into a list and rotation, and outcomes into the JSON answers the
 * page reads.
 */
#include "config_window/list_file_replies.h"

#include "settings/json_cursor.h"
#include "text/escape.h"

namespace velune {

std::optional<ListToExport> requested_export(std::string_view request) {
  const auto texts = read_text_array(request);
  if (!texts || texts->empty()) return std::nullopt;
  // Only the page's own JSON: a text of addresses would be read too.
  JsonCursor start{texts->front()};
  // Leading blanks are skipped so that an indented object still passes the check for its brace.
  start.skip_whitespace();
  if (start.peek() != '{') return std::nullopt;
  ImportRead read = read_imported_list(texts->front());
  // An import may come without a rotation; an export needs both parts.
  if (!read.list || !read.list->rotation) return std::nullopt;
  return ListToExport{std::move(read.list->custom_sources), std::move(*read.list->rotation)};
}

std::string exported_reply(std::string_view saved_file) {
  std::string out = R"({"outcome":"saved","file":)";
  append_json_string(out, saved_file);
  return out + "}";
}

// The reason for a refusal and its line are told only when there is no list. The list goes in as
// JSON, not as a quoted string.
std::string imported_reply(std::string_view file, const ImportRead& read) {
  std::string out = read.list ? R"({"outcome":"read","file":)" : R"({"outcome":"refused","file":)";
  append_json_string(out, file);
  if (read.list) return out + ",\"list\":" + imported_list_page_text(*read.list) + "}";
  out += ",\"refusal\":";
  append_json_string(out, refusal_name(read.refusal));
  return out + ",\"line\":" + std::to_string(read.line) + "}";
}

}  // namespace velune
