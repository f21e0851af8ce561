/*
 * Parses the channel's XML with GLib's event parser and picks out the properties that XfceSettings
 * has fields for. on_start and on_end share one Channel: they keep the stack of open properties
 * there and file each value under its full path, such as "/saver/mode". The values are copied into
 * XfceSettings only once the whole text has parsed, so a text broken off halfway gives the
 * defaults and not a mixture.
 */
#include "hosts/xfce_settings.h"

#include <glib.h>

#include <charconv>
#include <cstring>
#include <map>
#include <memory>

namespace velune::hosts {
namespace {

// What the parser gathers: each property's path and value, an array as the
// values of its <value> children.
struct Channel {
  std::vector<std::string> path;  // the <property> elements open now
  std::map<std::string, std::string> values;
  std::map<std::string, std::vector<std::string>> arrays;
  std::string array_open;  // the path of the array being read, if any
};

std::string joined(const std::vector<std::string>& path) {
  std::string out;
  for (const std::string& part : path) out += "/" + part;
  return out;
}

const char* attribute(const gchar** names, const gchar** values, const char* wanted) {
  for (; *names != nullptr; ++names, ++values) {
    if (std::strcmp(*names, wanted) == 0) return *values;
  }
  return nullptr;
}

void on_start(GMarkupParseContext*, const gchar* element, const gchar** names, const gchar** values,
              gpointer data, GError**) {
  auto& channel = *static_cast<Channel*>(data);
  // Points into the parser's own strings, which last only for this call; what is kept is copied
  // into a std::string.
  const char* value = attribute(names, values, "value");
  if (std::strcmp(element, "value") == 0) {
    if (!channel.array_open.empty() && value != nullptr) {
      channel.arrays[channel.array_open].push_back(value);
    }
    return;
  }
  if (std::strcmp(element, "property") != 0) return;
  const char* name = attribute(names, values, "name");
  const char* type = attribute(names, values, "type");
  // Pushed even without a name, since on_end pops one part for every closing property.
  channel.path.push_back(name != nullptr ? name : "");
  const std::string path = joined(channel.path);
  if (type != nullptr && std::strcmp(type, "array") == 0) {
    channel.array_open = path;
    // Makes the entry even when no value follows, so an empty array can be told from an absent
    // one.
    channel.arrays[path];
  } else if (value != nullptr) {
    channel.values[path] = value;
  }
}

void on_end(GMarkupParseContext*, const gchar* element, gpointer data, GError**) {
  auto& channel = *static_cast<Channel*>(data);
  if (std::strcmp(element, "property") != 0 || channel.path.empty()) return;
  // Only the array's own end closes it; a property nested inside has a longer path.
  if (joined(channel.path) == channel.array_open) channel.array_open.clear();
  channel.path.pop_back();
}

void read_bool(const Channel& channel, const char* path, bool& target) {
  const auto found = channel.values.find(path);
  // Any text but "true" counts as false, while a missing property leaves the target as it was.
  if (found != channel.values.end()) target = found->second == "true";
}

void read_int(const Channel& channel, const char* path, int& target) {
  const auto found = channel.values.find(path);
  if (found == channel.values.end()) return;
  int value = 0;
  const std::string& text = found->second;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be a number: "10" is taken, while "10 min" or an overflowing value leaves
  // the target as it was.
  if (error == std::errc{} && end == text.data() + text.size()) target = value;
}

struct ContextFree {
  void operator()(GMarkupParseContext* context) const { g_markup_parse_context_free(context); }
};

}  // namespace

XfceSettings read_xfce_settings(std::string_view channel_xml) {
  // Declared before the context, which keeps pointers to the channel and the parser, so that both
  // outlive it.
  Channel channel;
  const GMarkupParser parser{&on_start, &on_end, nullptr, nullptr, nullptr};
  const std::unique_ptr<GMarkupParseContext, ContextFree> context(
      g_markup_parse_context_new(&parser, G_MARKUP_DEFAULT_FLAGS, &channel, nullptr));
  XfceSettings settings;
  if (!g_markup_parse_context_parse(context.get(), channel_xml.data(),
                                    static_cast<gssize>(channel_xml.size()), nullptr) ||
      !g_markup_parse_context_end_parse(context.get(), nullptr)) {
    return settings;
  }
  read_bool(channel, "/saver/enabled", settings.saver_enabled);
  read_bool(channel, "/saver/idle-activation/enabled", settings.idle_activation);
  read_int(channel, "/saver/mode", settings.mode);
  read_int(channel, "/saver/idle-activation/delay", settings.idle_delay_minutes);
  if (const auto list = channel.arrays.find("/saver/themes/list"); list != channel.arrays.end()) {
    settings.themes = list->second;
  }
  return settings;
}

}  // namespace velune::hosts
