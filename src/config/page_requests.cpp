/*
 * Reads the page's calls as JSON arrays of texts and acts on the first text. A save passes that
 * text on to read_stored_config, logs the record and hands it to the given save function; a
 * refusal on the way answers kSaveFailed.
 */
#include "config/page_requests.h"

#include <nlohmann/json.hpp>

#include "config/config_json.h"

namespace velune {

std::optional<std::vector<std::string>> read_text_arguments(std::string_view request) {
  const nlohmann::json arguments =
      nlohmann::json::parse(request, /*cb=*/nullptr, /*allow_exceptions=*/false);
  // With exceptions off, malformed JSON gives a discarded value, which is no array and so is
  // refused here too.
  if (!arguments.is_array()) return std::nullopt;
  std::vector<std::string> texts;
  texts.reserve(arguments.size());
  for (const nlohmann::json& argument : arguments) {
    // One argument of another type refuses the whole request, even an argument the caller would
    // not use.
    if (!argument.is_string()) return std::nullopt;
    texts.push_back(argument.get<std::string>());
  }
  return texts;
}

std::optional<std::string> requested_title(std::string_view request) {
  auto texts = read_text_arguments(request);
  if (!texts || texts->empty()) return std::nullopt;
  if (texts->front().find('\0') != std::string::npos) return std::nullopt;
  return std::move(texts->front());
}

std::string_view answer_save(std::string_view request, std::ostream& out,
                             const SaveFunction& save) {
  const auto texts = read_text_arguments(request);
  if (!texts || texts->empty()) return kSaveFailed;
  const auto config = read_stored_config(texts->front());
  if (!config) return kSaveFailed;
  out << "Parsed StoredConfig: " << log_text(*config) << '\n' << std::flush;
  return save(*config) ? kSaveSucceeded : kSaveFailed;
}

}  // namespace velune
