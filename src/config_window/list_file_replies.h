// "Export..." and "Import..." of the configuration page, apart from the
// file dialog: what the page's call carries, and the answers it gets.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "settings/exported_list.h"

namespace velune {

// exportList(text): the page's unsaved list and rotation, as one JSON text
// {"custom_sources": [...], "rotation": {...}} by the stored files' rules;
// nothing for any other request.
struct ListToExport {
  std::vector<Source> custom_sources;
  Rotation rotation;
  bool operator==(const ListToExport&) const = default;
};
std::optional<ListToExport> requested_export(std::string_view request);

// The answers, compact JSON: {"outcome":"saved","file":...},
// {"outcome":"cancelled"} or {"outcome":"failed"} (the call could not be
// read, or the file could not be saved).
std::string exported_reply(std::string_view saved_file);
inline constexpr std::string_view kListCancelled = R"({"outcome":"cancelled"})";
inline constexpr std::string_view kListFailed = R"({"outcome":"failed"})";

// {"outcome":"read","file":...,"list":<imported_list_page_text>}, or
// {"outcome":"refused","file":...,"refusal":<refusal_name>,"line":n}.
std::string imported_reply(std::string_view file, const ImportRead& read);

}  // namespace velune
