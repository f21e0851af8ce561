// The JSON forms of the configuration records: the strict reader, the file
// text and the page text.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "settings/config_view.h"
#include "settings/json_cursor.h"
#include "settings/stored_config.h"

namespace velune {

// Reads a StoredConfig; nothing when the text is refused (whole or not at all).
std::optional<StoredConfig> read_stored_config(std::string_view json);

// Reads a list of sources at the cursor, by the same rules, into sources.
bool read_sources(JsonCursor& cursor, std::vector<Source>& sources);

// The file text: pretty JSON, two spaces, no final line end.
std::string file_text(const StoredConfig& config);

// A list of sources as the file text writes it one level down (as the
// value of "custom_sources"), from "[" to "]".
std::string file_sources_text(const std::vector<Source>& sources);

// The page text: compact JSON.
std::string page_text(const ConfigView& view);

// [{"uri":...,"name":...},...], compact, as the page text writes a list.
void append_page_sources(std::string& out, const std::vector<Source>& sources);

}  // namespace velune
