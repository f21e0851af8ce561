// A timer on the loop the windows run in: GLib's default main context,
// which the web-view layer runs.
#include <glib.h>

#include "platform/window_services.h"

namespace velune::platform {

namespace {

using Action = std::function<void()>;

gboolean on_due(gpointer data) {
  // The action may end its own subscription: GLib keeps it alive until the
  // call returns.
  (*static_cast<Action*>(data))();
  return G_SOURCE_REMOVE;
}

}  // namespace

Subscription call_after(std::chrono::milliseconds delay, std::function<void()> action) {
  const auto due = delay.count() > 0 ? static_cast<guint>(delay.count()) : 0U;
  GSource* source = g_timeout_source_new(due);
  g_source_set_callback(source, &on_due, new Action(std::move(action)),
                        [](gpointer data) { delete static_cast<Action*>(data); });
  g_source_attach(source, nullptr);
  return Subscription([source] {
    g_source_destroy(source);  // nothing when it has run already
    g_source_unref(source);
  });
}

}  // namespace velune::platform
