/*
 * Reads the text arrays the page sends and hands on a value only if it passes the checks of its
 * call. The two saves share one path: read the first text, print the record, store it, answer.
 */
#include "config_window/page_requests.h"

#include <cctype>

#include "settings/json_cursor.h"
#include "settings/log_text.h"
#include "settings/rotation_json.h"
#include "settings/stored_config_json.h"

namespace velune {

std::optional<std::string> requested_title(std::string_view request) {
  auto texts = read_text_array(request);
  if (!texts || texts->empty()) return std::nullopt;
  // The first text alone counts; further ones are ignored.
  if (texts->front().find('\0') != std::string::npos) return std::nullopt;
  return std::move(texts->front());
}

std::optional<std::vector<std::string>> requested_addresses(std::string_view request) {
  return read_text_array(request);
}

std::optional<std::string> requested_web_address(std::string_view request) {
  auto texts = read_text_array(request);
  if (!texts || texts->empty()) return std::nullopt;
  std::string& uri = texts->front();
  // The length is given because the literal begins with U+0000: without it the view would end
  // there and hold nothing to search for.
  if (uri.find_first_of(std::string_view("\0\r\n", 3)) != std::string::npos) return std::nullopt;
  const auto starts_with_scheme = [&uri](std::string_view scheme) {
    if (uri.size() <= scheme.size()) return false;
    for (std::size_t at = 0; at < scheme.size(); ++at) {
      if (std::tolower(static_cast<unsigned char>(uri[at])) != scheme[at]) return false;
    }
    return true;
  };
  if (!starts_with_scheme("http://") && !starts_with_scheme("https://")) return std::nullopt;
  return std::move(uri);
}

namespace {

// The first text of the request read as a record, printed, stored and
// answered for.
template <typename Record, typename Read, typename Log>
std::string_view answer_record_save(std::string_view request, std::ostream& out,
                                    const std::function<bool(const Record&)>& save, Read read,
                                    Log log) {
  const auto texts = read_text_array(request);
  if (!texts || texts->empty()) return kSaveFailed;
  const std::optional<Record> record = read(texts->front());
  if (!record) return kSaveFailed;
  // Printed and flushed before storing, so the line is there even when the save then fails.
  out << log(*record) << '\n' << std::flush;
  return save(*record) ? kSaveSucceeded : kSaveFailed;
}

}  // namespace

// The answer is a view of a constant, so the caller may keep it.
std::string_view answer_save(std::string_view request, std::ostream& out,
                             const SaveFunction& save) {
  return answer_record_save<StoredConfig>(
      request, out, save, read_stored_config,
      [](const StoredConfig& config) { return "Parsed StoredConfig: " + log_text(config); });
}

std::string_view answer_save_rotation(std::string_view request, std::ostream& out,
                                      const SaveRotationFunction& save) {
  return answer_record_save<Rotation>(
      request, out, save, read_rotation,
      [](const Rotation& rotation) { return "Parsed Rotation: " + rotation_page_text(rotation); });
}

}  // namespace velune
