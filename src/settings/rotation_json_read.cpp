// Reading a Rotation with the configuration file's reader pieces and rules.
#include <array>
#include <utility>

#include "settings/json_cursor.h"
#include "settings/json_record.h"
#include "settings/rotation_json.h"
#include "text/utf8.h"

namespace velune {
namespace {

bool read_seconds(JsonCursor& cursor, int& seconds) {
  const auto value = cursor.read_integer(0, kRotationSecondsMax);
  // 1 second is refused: no page could load and fade in within it.
  if (!value || *value == 1) return false;
  seconds = static_cast<int>(*value);
  return true;
}

bool read_zoom(JsonCursor& cursor, int& zoom) {
  const auto value = cursor.read_integer(kRotationZoomMin, kRotationZoomMax);
  if (!value) return false;
  zoom = static_cast<int>(*value);
  return true;
}

// One of the names a setting may take, as written in the file.
template <typename Value, std::size_t count>
bool read_name(JsonCursor& cursor,
               const std::array<std::pair<std::string_view, Value>, count>& names, Value& target) {
  const auto text = cursor.read_string();
  if (!text) return false;
  for (const auto& [name, value] : names) {
    if (name == *text) {
      target = value;
      return true;
    }
  }
  return false;
}

constexpr std::array<std::pair<std::string_view, RotationOrder>, 2> kOrderNames{
    {{"listed", RotationOrder::listed}, {"shuffled", RotationOrder::shuffled}}};
constexpr std::array<std::pair<std::string_view, RotationMonitors>, 2> kMonitorsNames{
    {{"same", RotationMonitors::same}, {"each", RotationMonitors::each}}};

bool read_page(JsonCursor& cursor, RotationPage& page) {
  return read_record(cursor,
                     {{"uri", [&](JsonCursor& at) { return read_string_into(at, page.uri); }},
                      {"seconds", [&](JsonCursor& at) { return read_seconds(at, page.seconds); }},
                      {"zoom", [&](JsonCursor& at) { return read_zoom(at, page.zoom); }, false}});
}

bool read_pages(JsonCursor& cursor, std::vector<RotationPage>& pages) {
  return read_list(cursor, [&](std::size_t) {
    RotationPage page;
    if (!read_page(cursor, page)) return false;
    pages.push_back(std::move(page));
    return true;
  });
}

bool read_enabled(JsonCursor& cursor, bool& enabled) {
  const auto value = cursor.read_boolean();
  if (!value) return false;
  enabled = *value;
  return true;
}

}  // namespace

bool read_rotation_record(JsonCursor& cursor, Rotation& rotation) {
  return read_record(
      cursor,
      {{"enabled", [&](JsonCursor& at) { return read_enabled(at, rotation.enabled); }},
       {"order", [&](JsonCursor& at) { return read_name(at, kOrderNames, rotation.order); }, false},
       {"monitors",
        [&](JsonCursor& at) { return read_name(at, kMonitorsNames, rotation.monitors); }, false},
       {"pages", [&](JsonCursor& at) { return read_pages(at, rotation.pages); }}});
}

std::optional<Rotation> read_rotation(std::string_view json_text) {
  // Strings are copied unchanged, so the text must already be UTF-8.
  if (!is_valid_utf8(json_text)) return std::nullopt;
  Rotation rotation;
  JsonCursor cursor{json_text};
  const bool read = read_rotation_record(cursor, rotation);
  cursor.skip_whitespace();
  if (!read || !cursor.at_end()) return std::nullopt;
  return rotation;
}

}  // namespace velune
