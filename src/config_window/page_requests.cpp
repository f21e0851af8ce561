#include "config_window/page_requests.h"

#include "settings/json_cursor.h"
#include "settings/log_text.h"
#include "settings/stored_config_json.h"

namespace velune {

std::optional<std::string> requested_title(std::string_view request) {
  auto texts = read_text_array(request);
  if (!texts || texts->empty()) return std::nullopt;
  if (texts->front().find('\0') != std::string::npos) return std::nullopt;
  return std::move(texts->front());
}

std::string_view answer_save(std::string_view request, std::ostream& out,
                             const SaveFunction& save) {
  const auto texts = read_text_array(request);
  if (!texts || texts->empty()) return kSaveFailed;
  const auto config = read_stored_config(texts->front());
  if (!config) return kSaveFailed;
  out << "Parsed StoredConfig: " << log_text(*config) << '\n' << std::flush;
  return save(*config) ? kSaveSucceeded : kSaveFailed;
}

}  // namespace velune
