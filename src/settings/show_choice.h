// What a show-mode run shows: the selected address and the rotation. A run
// of "/s" takes them from the stored files; a full-screen preview from the
// configuration window is handed the unsaved ones as this text, never
// through the files.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "settings/rotation.h"

namespace velune {

struct ShowChoice {
  std::string selected_uri;  // empty: the default saver
  Rotation rotation;
  bool operator==(const ShowChoice&) const = default;
};

// A JSON array of two texts: the selected address, then the rotation's
// compact text.
std::string show_choice_text(const ShowChoice& choice);

// Reads that text by the stored files' rules (the rotation's as its file's);
// nothing when any part is refused.
std::optional<ShowChoice> read_show_choice(std::string_view text);

}  // namespace velune
