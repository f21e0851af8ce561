// The two JSON forms of the rotation: the file text (pretty, as the
// configuration file) and the page text (compact).
#include <string>

#include "settings/rotation_json.h"
#include "text/escape.h"

namespace velune {
namespace {

std::string_view order_name(RotationOrder order) {
  return order == RotationOrder::shuffled ? "shuffled" : "listed";
}

std::string_view monitors_name(RotationMonitors monitors) {
  return monitors == RotationMonitors::each ? "each" : "same";
}

// How a form lays out its members: what goes between a key and its value,
// and before each member at the record's level and at a page's level.
struct Layout {
  std::string_view colon;
  std::string_view record_member;  // before a member of the record
  std::string_view page_open;      // before a page's "{"
  std::string_view page_member;    // before a member of a page
  std::string_view page_close;     // before a page's "}"
  std::string_view pages_close;    // before the "]" of a list that is not empty
  std::string_view record_close;   // before the record's "}"
  bool every_zoom;                 // "zoom" written also when it is 100
};

constexpr Layout kPretty{": ", "\n  ", "\n    ", "\n      ", "\n    ", "\n  ", "\n", false};
constexpr Layout kCompact{":", "", "", "", "", "", "", true};

void append_key(std::string& out, std::string_view key, const Layout& layout) {
  append_json_string(out, key);
  out += layout.colon;
}

void append_page(std::string& out, const RotationPage& page, const Layout& layout) {
  out += layout.page_open;
  out += '{';
  out += layout.page_member;
  append_key(out, "uri", layout);
  append_json_string(out, page.uri);
  out += ',';
  out += layout.page_member;
  append_key(out, "seconds", layout);
  out += std::to_string(page.seconds);
  if (layout.every_zoom || page.zoom != kRotationZoomDefault) {
    out += ',';
    out += layout.page_member;
    append_key(out, "zoom", layout);
    out += std::to_string(page.zoom);
  }
  out += layout.page_close;
  out += '}';
}

std::string rotation_text(const Rotation& rotation, const Layout& layout) {
  std::string out = "{";
  out += layout.record_member;
  append_key(out, "enabled", layout);
  out += rotation.enabled ? "true" : "false";
  out += ',';
  out += layout.record_member;
  append_key(out, "order", layout);
  append_json_string(out, order_name(rotation.order));
  out += ',';
  out += layout.record_member;
  append_key(out, "monitors", layout);
  append_json_string(out, monitors_name(rotation.monitors));
  out += ',';
  out += layout.record_member;
  append_key(out, "pages", layout);
  out += '[';
  for (std::size_t index = 0; index < rotation.pages.size(); ++index) {
    if (index > 0) out += ',';
    append_page(out, rotation.pages[index], layout);
  }
  if (!rotation.pages.empty()) out += layout.pages_close;
  out += ']';
  out += layout.record_close;
  out += '}';
  return out;
}

}  // namespace

std::string rotation_file_text(const Rotation& rotation) {
  return rotation_text(rotation, kPretty);
}

std::string rotation_page_text(const Rotation& rotation) {
  return rotation_text(rotation, kCompact);
}

}  // namespace velune
