/*
 * Turns the text of a page call into a title or into a stored record and its answer. Both saves
 * share one template, which reads the first text, prints the record and passes it to the save
 * function it was given; they differ in the reader and the log line. Bad input gives nothing or
 * kSaveFailed.
 */
#include "config_window/page_requests.h"

#include "settings/json_cursor.h"
#include "settings/log_text.h"
#include "settings/rotation_json.h"
#include "settings/stored_config_json.h"

namespace velune {

std::optional<std::string> requested_title(std::string_view request) {
  auto texts = read_text_array(request);
  // "[]" is a readable request but holds no first text, so front() must not be reached.
  if (!texts || texts->empty()) return std::nullopt;
  if (texts->front().find('\0') != std::string::npos) return std::nullopt;
  return std::move(texts->front());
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
  // A refused record is neither printed nor saved, so what was stored before stays.
  if (!record) return kSaveFailed;
  // The line is printed and flushed before saving, so it appears even when the save then fails.
  out << log(*record) << '\n' << std::flush;
  return save(*record) ? kSaveSucceeded : kSaveFailed;
}

}  // namespace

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
