// The text forms of the configuration records.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "config/stored_config.h"

namespace velune {

// Reads a StoredConfig; nothing when the text is refused (whole or not at all).
std::optional<StoredConfig> read_stored_config(std::string_view json);

// The file text: pretty JSON, two spaces, no final line end.
std::string file_text(const StoredConfig& config);

// The page text: compact JSON.
std::string page_text(const ConfigView& view);

// One line for the output stream: StoredConfig { custom_sources: [...], ... }.
std::string log_text(const StoredConfig& config);

// A text as a JSON string, escaped as both JSON forms write it.
std::string json_string(std::string_view text);

}  // namespace velune
