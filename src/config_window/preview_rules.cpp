#include "config_window/preview_rules.h"

#include <limits>

#include "settings/json_cursor.h"
#include "settings/rotation_json.h"

namespace velune {

namespace {

// The whole request as one list, each element read by read_element(index);
// `count` elements exactly.
template <typename ReadElement>
bool read_request(std::string_view request, std::size_t count, ReadElement&& read_element) {
  JsonCursor cursor{request};
  std::size_t read = 0;
  const bool listed = read_list(cursor, [&](std::size_t index) {
    ++read;
    return index < count && read_element(cursor, index);
  });
  cursor.skip_whitespace();
  return listed && cursor.at_end() && read == count;
}

constexpr long long kMaxPixels = 1 << 20;

}  // namespace

std::optional<PaneArea> requested_pane_area(std::string_view request) {
  int values[4] = {};
  const bool read = read_request(request, 4, [&](JsonCursor& cursor, std::size_t index) {
    const long long least = index < 2 ? -kMaxPixels : 0;
    const auto value = cursor.read_integer(least, kMaxPixels);
    if (!value) return false;
    values[index] = static_cast<int>(*value);
    return true;
  });
  if (!read) return std::nullopt;
  return PaneArea{values[0], values[1], values[2], values[3]};
}

std::optional<PanePage> requested_pane_page(std::string_view request) {
  PanePage page;
  const bool read = read_request(request, 2, [&](JsonCursor& cursor, std::size_t index) {
    if (index == 0) {
      auto uri = cursor.read_string();
      if (!uri) return false;
      page.uri = std::move(*uri);
      return true;
    }
    const auto zoom = cursor.read_integer(kRotationZoomMin, kRotationZoomMax);
    if (!zoom) return false;
    page.zoom = static_cast<int>(*zoom);
    return true;
  });
  if (!read) return std::nullopt;
  return page;
}

std::optional<Rotation> requested_pane_rotation(std::string_view request) {
  const auto texts = read_text_array(request);
  if (!texts || texts->size() != 1) return std::nullopt;
  return read_rotation(texts->front());
}

std::optional<ShowChoice> requested_show_choice(std::string_view request) {
  // The page's arguments are the record's own two texts.
  return read_show_choice(request);
}

double pane_zoom_factor(int pane_width, int monitor_width, int zoom_percent) {
  if (pane_width <= 0 || monitor_width <= 0 || zoom_percent <= 0) return 1.0;
  return static_cast<double>(pane_width) / monitor_width * zoom_percent / 100.0;
}

Rotation played_in_pane(Rotation rotation) {
  rotation.enabled = true;
  for (RotationPage& page : rotation.pages) page.seconds = kPanePlaySeconds;
  return rotation;
}

std::string_view pane_notice(PageTrouble trouble) {
  switch (trouble) {
    case PageTrouble::not_ready_in_time:
      return "not_ready";
    case PageTrouble::load_failed:
      return "load_failed";
    case PageTrouble::page_process_gone:
    case PageTrouble::memory_exceeded:
      break;
  }
  return "page_gone";
}

}  // namespace velune
