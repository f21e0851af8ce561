/*
 * Copies MATE Screensaver's settings out of GSettings into a MateSettings. Each schema and key is
 * looked up before it is read, because GLib ends the program on an unknown one. The screen saver's
 * schema decides whether there is a result at all, while the session's schema only adds the idle
 * time. An absent key leaves its field at the default.
 */
#include "hosts/mate_settings.h"

#define G_SETTINGS_ENABLE_BACKEND
#include <gio/gio.h>
#include <gio/gsettingsbackend.h>

#include <memory>

namespace velune::hosts {
namespace {

struct Unref {
  void operator()(gpointer object) const { g_object_unref(object); }
};
using SettingsRef = std::unique_ptr<GSettings, Unref>;

// The settings of the schema, or nothing when the source has no such schema
// (g_settings_new would end the program).
SettingsRef settings_of(GSettingsSchemaSource* schemas, const char* id, GSettingsBackend* backend) {
  // TRUE searches the parent sources too, so a schema further up the chain is found.
  GSettingsSchema* schema = g_settings_schema_source_lookup(schemas, id, TRUE);
  if (schema == nullptr) return nullptr;
  SettingsRef settings(g_settings_new_full(schema, backend, nullptr));
  // The settings object holds its own reference to the schema, so the one from the lookup is given
  // back here.
  g_settings_schema_unref(schema);
  return settings;
}

bool has_key(GSettings* settings, const char* key) {
  GSettingsSchema* schema = nullptr;
  // g_object_get hands over a new reference, which has to be released before returning.
  g_object_get(settings, "settings-schema", &schema, nullptr);
  const bool has = schema != nullptr && g_settings_schema_has_key(schema, key);
  if (schema != nullptr) g_settings_schema_unref(schema);
  return has;
}

}  // namespace

std::optional<MateSettings> read_mate_settings(GSettingsSchemaSource* schemas,
                                               GSettingsBackend* backend) {
  if (schemas == nullptr) schemas = g_settings_schema_source_get_default();
  if (schemas == nullptr) return std::nullopt;
  const SettingsRef saver = settings_of(schemas, "org.mate.screensaver", backend);
  if (!saver) return std::nullopt;
  MateSettings settings;
  if (has_key(saver.get(), "idle-activation-enabled")) {
    settings.idle_activation = g_settings_get_boolean(saver.get(), "idle-activation-enabled");
  }
  if (has_key(saver.get(), "mode")) {
    gchar* mode = g_settings_get_string(saver.get(), "mode");
    // Copied first, as the string belongs to this function and is freed next.
    settings.mode = mode;
    g_free(mode);
  }
  if (has_key(saver.get(), "themes")) {
    gchar** themes = g_settings_get_strv(saver.get(), "themes");
    for (gchar** theme = themes; *theme != nullptr; ++theme) settings.themes.emplace_back(*theme);
    g_strfreev(themes);
  }
  // The idle time is the session's, which the screen saver follows.
  if (const SettingsRef session = settings_of(schemas, "org.mate.session", backend);
      session && has_key(session.get(), "idle-delay")) {
    settings.idle_delay_minutes = g_settings_get_int(session.get(), "idle-delay");
  }
  return settings;
}

}  // namespace velune::hosts
