/*
 * Turns a ShowChoice into a two-element JSON array and back; the rotation's own text is nested as
 * a string, so it is escaped on writing and parsed in a second step on reading.
 */
#include "settings/show_choice.h"

#include "settings/json_cursor.h"
#include "settings/rotation_json.h"
#include "text/escape.h"

namespace velune {

std::string show_choice_text(const ShowChoice& choice) {
  std::string text = "[";
  append_json_string(text, choice.selected_uri);
  text += ',';
  append_json_string(text, rotation_page_text(choice.rotation));
  text += ']';
  return text;
}

std::optional<ShowChoice> read_show_choice(std::string_view text) {
  const auto texts = read_text_array(text);
  // Checked before the elements are indexed, so both reads below stay in range.
  if (!texts || texts->size() != 2) return std::nullopt;
  auto rotation = read_rotation((*texts)[1]);
  if (!rotation) return std::nullopt;
  return ShowChoice{(*texts)[0], std::move(*rotation)};
}

}  // namespace velune
