// The web-view layer over GTK 3 and WebKitGTK 4.1: per instance one GtkWindow
// holding one WebKitWebView and the binding bridge over a script message
// channel; for all instances together the default GLib main context as their
// one loop, and one pair of stop-signal sources; the views made after
// webview_set_data_folders share one WebKitWebContext, and with it one store
// of website data.
#include <glib-unix.h>
#include <gtk/gtk.h>
#include <sys/random.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "cookie_store/cookie_carrier.h"
#include "text/data_address.h"
#include "webview/bridge_script.h"
#include "webview/confined_page.h"
#include "webview/snapshot.h"
#include "webview/website_data_manager.h"
#include "webview/webview.h"

namespace {

using velune::webview::binding_script;
using velune::webview::bridge_script;
using velune::webview::kMessageChannel;
using velune::webview::settle_call_body;

struct Binding {
  webview_bind_fn fn = nullptr;
  void* arg = nullptr;
  bool answered = true;  // false: a notice, whose calls are never answered
};

// Calls awaiting an answer that one instance keeps at most. The program's
// pages wait for one or two at a time; a page that calls without end must
// not grow the program with ids it never lets go of.
constexpr std::size_t kMaxOpenCalls = 64;

// One reference to a GObject, given back when the holder goes.
struct GObjectUnref {
  void operator()(gpointer object) const { g_object_unref(object); }
};
using ContextRef = std::unique_ptr<WebKitWebContext, GObjectUnref>;
using DataManagerRef = std::unique_ptr<WebKitWebsiteDataManager, GObjectUnref>;

// The store of website data that instances created from now on get (see
// webview_set_data_folders). The context is made by the first of them,
// once there is a display, and shared by the rest.
struct DataStoreChoice {
  bool chosen = false;                     // else the engine's default store
  std::optional<std::string> data_folder;  // nothing: kept in memory
  std::string cache_folder;
  unsigned memory_limit_mib = 0;  // none
  ContextRef context;
  // The store's manager alone, for a program without a display (a context
  // needs one); made on first use.
  DataManagerRef display_free_manager;
  // What carries the changes of the run's copies of the shared cookie file
  // into it, one per context that kept data (a context whose instances
  // live on keeps writing its copy).
  std::vector<std::unique_ptr<velune::CookieCarrier>> cookie_carriers;
  bool cookie_file_pending = false;  // the context has no cookie file yet
};

DataStoreChoice& data_store_choice() {
  static DataStoreChoice choice;
  return choice;
}

// A context on the manager whose web processes the engine ends past the
// limit (none for 0), polling each one's memory every second: a page that
// allocates without end grows by gigabytes within seconds.
WebKitWebContext* context_with(WebKitWebsiteDataManager* manager, unsigned memory_limit_mib) {
  if (memory_limit_mib == 0) return webkit_web_context_new_with_website_data_manager(manager);
  WebKitMemoryPressureSettings* settings = webkit_memory_pressure_settings_new();
  webkit_memory_pressure_settings_set_memory_limit(settings, memory_limit_mib);
  webkit_memory_pressure_settings_set_kill_threshold(settings, 1.0);
  webkit_memory_pressure_settings_set_poll_interval(settings, 1.0);
  auto* context =
      WEBKIT_WEB_CONTEXT(g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "website-data-manager", manager,
                                      "memory-pressure-settings", settings, nullptr));
  webkit_memory_pressure_settings_free(settings);
  return context;
}

// How long the start may spend reading the shared cookie file: one that
// takes longer (locked, on a slow disk) gives the run what was read by
// then, rather than hold its pages up.
constexpr std::chrono::milliseconds kCookieReadBound{200};

// The file the engine keeps the store's cookies in: a copy for this run of
// the file all runs share (see run_cookie_copy.h), or the shared file
// itself when no copy can be made.
std::string cookie_file_for(const std::string& data_folder) {
  const std::filesystem::path folder(data_folder);
  const std::filesystem::path shared = folder / "cookies.sqlite";
  DataStoreChoice& choice = data_store_choice();
  try {
    auto copy = std::make_unique<velune::RunCookieCopy>(
        shared, folder / "cookies-of-runs", velune::CookieClock::now() + kCookieReadBound);
    if (const auto& shortfall = copy->start_shortfall()) {
      velune::report_on_error_stream(*shortfall);
    }
    choice.cookie_carriers.push_back(
        std::make_unique<velune::CookieCarrier>(std::move(copy), &velune::report_on_error_stream));
  } catch (const velune::CookieStoreError& error) {
    velune::report_on_error_stream("velune: cookies are written to " + shared.string() +
                                   " directly: " + error.what());
    return shared.string();
  }
  return choice.cookie_carriers.back()->file().string();
}

// Gives the chosen context its cookie file, once. Only once the stop
// signals are the program's own (see enter_registry), so that a stop can
// never leave the run's copy behind; and before any page loads. Without a
// file, the engine keeps cookies in memory only.
void give_cookie_file(WebKitWebContext* context) {
  DataStoreChoice& choice = data_store_choice();
  if (!choice.cookie_file_pending || context != choice.context.get()) return;
  choice.cookie_file_pending = false;
  webkit_cookie_manager_set_persistent_storage(
      webkit_website_data_manager_get_cookie_manager(
          webkit_web_context_get_website_data_manager(context)),
      cookie_file_for(*choice.data_folder).c_str(), WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
}

WebKitWebContext* context_keeping_data_in(const std::string& data_folder,
                                          const std::string& cache_folder,
                                          unsigned memory_limit_mib) {
  WebKitWebsiteDataManager* manager =
      webkit_website_data_manager_new("base-data-directory", data_folder.c_str(),
                                      "base-cache-directory", cache_folder.c_str(), nullptr);
  WebKitWebContext* context = context_with(manager, memory_limit_mib);
  g_object_unref(manager);  // the context holds its own reference
  return context;
}

// The chosen store's context, made on first use; null for the default store.
WebKitWebContext* chosen_context() {
  DataStoreChoice& choice = data_store_choice();
  if (!choice.chosen) return nullptr;
  if (!choice.context) {
    if (choice.data_folder) {
      choice.context.reset(context_keeping_data_in(*choice.data_folder, choice.cache_folder,
                                                   choice.memory_limit_mib));
      choice.cookie_file_pending = true;
    } else {
      WebKitWebsiteDataManager* manager = webkit_website_data_manager_new_ephemeral();
      choice.context.reset(context_with(manager, choice.memory_limit_mib));
      g_object_unref(manager);  // the context holds its own reference
    }
  }
  return choice.context.get();
}

struct Instance {
  std::uint64_t serial = 0;       // never reused, unlike addresses
  GtkWidget* window = nullptr;    // null once the window is destroyed
  WebKitWebView* view = nullptr;  // lives inside the window, or inside `frame`
  GtkWidget* overlay = nullptr;   // where other instances' views show over this one's page
  GtkWidget* frame = nullptr;     // holds the view over another instance's page; else null
  WebKitUserContentManager* content = nullptr;  // our own reference
  ContextRef context;             // the shared store's, while the view may use it; else null
  std::string own_title;          // the title given by the program
  gulong page_title_handler = 0;  // while the window follows the page's title
  bool stopped = false;           // terminated, or the window is gone
  WebKitHardwareAccelerationPolicy engine_policy{};  // the engine's own choice
  std::map<std::string, Binding, std::less<>> bindings;
  std::set<std::string, std::less<>> open_calls;
  gulong message_handler = 0;
  std::string token;  // what the bridge's calls carry; see bridge_script()
  webview_failure_fn failure_fn = nullptr;
  void* failure_arg = nullptr;
  std::string failure_reason;  // the engine's words for the last failed load
};

// The live instances of the (one) thread by serial, and the stop-signal
// sources that exist while there is any.
struct Registry {
  std::uint64_t last_serial = 0;
  std::map<std::uint64_t, Instance*> live;
  std::vector<guint> stop_signal_sources;
};

Registry& registry() {
  static Registry instances;
  return instances;
}

Instance* instance_of(webview_t w) {
  return static_cast<Instance*>(w);
}

bool is_live(std::uint64_t serial) {
  return registry().live.contains(serial);
}

bool any_stopped() {
  for (const auto& [serial, instance] : registry().live) {
    if (instance->stopped) return true;
  }
  return false;
}

// One iteration of the shared loop, waiting for something to do.
void turn_loop() {
  g_main_context_iteration(nullptr, TRUE);
}

// OK when the instance has a window to work on, otherwise why not.
webview_error_t check_usable(const Instance* instance) {
  if (instance == nullptr) return WEBVIEW_ERROR_INVALID_ARGUMENT;
  if (instance->window == nullptr) return WEBVIEW_ERROR_INVALID_STATE;
  return WEBVIEW_ERROR_OK;
}

// GTK, WebKit and GVariant all require UTF-8 text.
bool is_text(const char* text) {
  return text != nullptr && g_utf8_validate(text, -1, nullptr);
}

void stop(Instance* instance) {
  instance->stopped = true;
  g_main_context_wakeup(nullptr);  // a waiting turn of the loop looks again
}

// The page's title while following it and the page has one, else the
// program's own.
void show_title(const Instance* instance) {
  const gchar* page_title =
      instance->page_title_handler != 0 ? webkit_web_view_get_title(instance->view) : nullptr;
  const bool from_page = page_title != nullptr && *page_title != '\0';
  gtk_window_set_title(GTK_WINDOW(instance->window),
                       from_page ? page_title : instance->own_title.c_str());
}

void on_page_title_changed(WebKitWebView*, GParamSpec*, gpointer data) {
  show_title(static_cast<const Instance*>(data));
}

void on_window_destroyed(GtkWidget*, gpointer data) {
  auto* instance = static_cast<Instance*>(data);
  if (instance->view == nullptr) {  // it went with the window it showed in
    instance->window = nullptr;
    stop(instance);
    return;
  }
  // A hung page's process would outlive the view (see the header), as when
  // a host destroys the window it gave the view.
  webkit_web_view_terminate_web_process(instance->view);
  if (instance->frame != nullptr) {
    g_signal_handlers_disconnect_by_data(instance->frame, instance);
    gtk_widget_destroy(instance->frame);
    instance->frame = nullptr;
  }
  // The view goes with the window, perhaps later than the instance.
  if (instance->page_title_handler != 0) {
    g_signal_handler_disconnect(instance->view, instance->page_title_handler);
    instance->page_title_handler = 0;
  }
  instance->window = nullptr;
  instance->view = nullptr;
  stop(instance);
}

// The view went with the window of another instance it was shown in: the
// instance is left as after a closed window of its own.
void on_frame_destroyed(GtkWidget*, gpointer data) {
  auto* instance = static_cast<Instance*>(data);
  if (instance->view != nullptr) {
    webkit_web_view_terminate_web_process(instance->view);
    if (instance->page_title_handler != 0) {
      g_signal_handler_disconnect(instance->view, instance->page_title_handler);
      instance->page_title_handler = 0;
    }
  }
  instance->frame = nullptr;
  instance->view = nullptr;
  if (instance->window != nullptr) gtk_widget_destroy(instance->window);
}

// Where a view shown over another's page has its place (see
// webview_show_inside): its frame carries the rectangle, which the overlay
// gives it whatever size the view would like.
constexpr const char* kPlaceKey = "velune-inner-view-place";

gboolean place_inner_view(GtkOverlay*, GtkWidget* child, GdkRectangle* allocation, gpointer) {
  const auto* place =
      static_cast<const GdkRectangle*>(g_object_get_data(G_OBJECT(child), kPlaceKey));
  if (place == nullptr) return FALSE;
  *allocation = *place;
  return TRUE;
}

// SIGTERM and SIGINT are how a screen-saver host stops a program, SIGHUP
// how a closed terminal or an ended session does: like closing every
// window, they end the loop so the program can finish normally.
gboolean on_stop_signal(gpointer) {
  for (const auto& [serial, instance] : registry().live) stop(instance);
  return G_SOURCE_CONTINUE;
}

void enter_registry(Instance* instance) {
  Registry& instances = registry();
  if (instances.live.empty()) {
    for (const int signal_number : {SIGTERM, SIGINT, SIGHUP}) {
      instances.stop_signal_sources.push_back(
          g_unix_signal_add(signal_number, &on_stop_signal, nullptr));
    }
  }
  instance->serial = ++instances.last_serial;
  instances.live.emplace(instance->serial, instance);
}

void leave_registry(const Instance* instance) {
  Registry& instances = registry();
  instances.live.erase(instance->serial);
  if (!instances.live.empty()) return;
  for (const guint source : instances.stop_signal_sources) g_source_remove(source);
  instances.stop_signal_sources.clear();
}

// The engine's own ending of the process (asked for through its API) is no
// failure of the page.
void on_web_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason reason,
                               gpointer data) {
  auto* instance = static_cast<Instance*>(data);
  if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API || instance->failure_fn == nullptr) return;
  const webview_failure_t kind = reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT
                                     ? WEBVIEW_FAILURE_PAGE_MEMORY_EXCEEDED
                                     : WEBVIEW_FAILURE_PAGE_PROCESS_GONE;
  // The handler may destroy the instance: nothing of it is touched after.
  instance->failure_fn(instance, kind, instance->failure_arg);
}

// A page of the top frame that could not be loaded. Loads stopped on
// purpose (a new navigation, a response a confined page may not open) are
// no failure.
gboolean on_load_failed(WebKitWebView*, WebKitLoadEvent, gchar*, GError* error, gpointer data) {
  auto* instance = static_cast<Instance*>(data);
  const bool on_purpose =
      g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED) ||
      g_error_matches(error, WEBKIT_POLICY_ERROR,
                      WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE) ||
      g_error_matches(error, WEBKIT_PLUGIN_ERROR, WEBKIT_PLUGIN_ERROR_WILL_HANDLE_LOAD);
  if (on_purpose || instance->failure_fn == nullptr) return FALSE;
  instance->failure_reason = error != nullptr && error->message != nullptr ? error->message : "";
  // The handler may destroy the instance: nothing of it is touched after.
  instance->failure_fn(instance, WEBVIEW_FAILURE_LOAD_FAILED, instance->failure_arg);
  // Handled: the engine's error page would replace what the handler loads.
  return TRUE;
}

std::optional<std::string> string_property(JSCValue* object, const char* name) {
  JSCValue* value = jsc_value_object_get_property(object, name);
  std::optional<std::string> text;
  if (jsc_value_is_string(value)) {
    char* chars = jsc_value_to_string(value);
    text = chars;
    g_free(chars);
  }
  g_object_unref(value);
  return text;
}

// Settles a call in the page without the program's handler.
void settle_in_page(const Instance* instance, const char* id, int status, const char* result) {
  // The result travels as a value and the page parses it as JSON, so no
  // result can run as script.
  GVariantDict arguments;
  g_variant_dict_init(&arguments, nullptr);
  g_variant_dict_insert(&arguments, "id", "s", id);
  g_variant_dict_insert(&arguments, "status", "i", status);
  g_variant_dict_insert(&arguments, "result", "s", result);
  const std::string_view body = settle_call_body();
  webkit_web_view_call_async_javascript_function(
      instance->view, body.data(), static_cast<gssize>(body.size()), g_variant_dict_end(&arguments),
      nullptr, nullptr, nullptr, nullptr, nullptr);
}

// A call over the bound of open calls is rejected at once: the page learns
// it, and the program keeps nothing of it.
void refuse_call(const Instance* instance, const std::string& id) {
  settle_in_page(instance, id.c_str(), 1, "\"too many calls wait for an answer\"");
}

// A call from the page: {name, id, request, token}, all texts. Only the
// bridge script of the top document knows the token.
// Left unhandled, each message is acknowledged (with undefined) once this
// returns: the bridge sends no more than a few calls before their
// acknowledgements come back, so a page cannot pile calls up here.
gboolean on_script_message(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply*,
                           gpointer data) {
  auto* instance = static_cast<Instance*>(data);
  if (!jsc_value_is_object(message)) return FALSE;
  if (string_property(message, "token") != instance->token) return FALSE;
  const auto name = string_property(message, "name");
  const auto id = string_property(message, "id");
  const auto request = string_property(message, "request");
  if (!name || !id || !request) return FALSE;
  const auto found = instance->bindings.find(*name);
  if (found == instance->bindings.end()) return FALSE;
  const Binding binding = found->second;
  if (binding.answered) {
    if (instance->open_calls.size() >= kMaxOpenCalls) {
      refuse_call(instance, *id);
      return FALSE;
    }
    instance->open_calls.insert(*id);
  }
  // The handler may destroy the instance: nothing of it is touched after.
  binding.fn(id->c_str(), request->c_str(), binding.arg);
  return FALSE;
}

// 128 random bits from the kernel, as hexadecimal.
std::string random_token() {
  unsigned char bytes[16] = {};
  std::size_t filled = 0;
  while (filled < sizeof bytes) {
    const ssize_t got = getrandom(bytes + filled, sizeof bytes - filled, 0);
    if (got > 0) filled += static_cast<std::size_t>(got);
  }
  std::string token;
  for (const unsigned char byte : bytes) {
    char hex[3];
    g_snprintf(hex, sizeof hex, "%02x", byte);
    token += hex;
  }
  return token;
}

void add_start_script(WebKitUserContentManager* content, const char* source) {
  WebKitUserScript* script =
      webkit_user_script_new(source, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);
}

// The document of a data: address goes to the engine as bytes: an address
// of megabytes costs the engine more to take in than the page itself. The
// document's address is then "about:blank"; its origin stays opaque, as a
// data: address's is. False when the address is to be loaded as it is.
bool load_data_document(WebKitWebView* view, std::string_view address) {
  auto document = velune::document_of_data_address(address);
  if (!document) return false;
  // The bytes stay where the decoder put them; the GBytes owns them.
  auto held = std::make_unique<std::string>(std::move(document->bytes));
  GBytes* bytes = g_bytes_new_with_free_func(
      held->data(), held->size(), [](gpointer data) { delete static_cast<std::string*>(data); },
      held.get());
  held.release();
  const char* charset = document->charset ? document->charset->c_str() : nullptr;
  webkit_web_view_load_bytes(view, bytes, document->media_type.c_str(), charset, nullptr);
  g_bytes_unref(bytes);
  return true;
}

void run_in_page(WebKitWebView* view, const char* script) {
  webkit_web_view_evaluate_javascript(view, script, -1, nullptr, nullptr, nullptr, nullptr,
                                      nullptr);
}

}  // namespace

extern "C" {

webview_error_t webview_set_data_folders(const char* data_folder, const char* cache_folder) {
  const bool in_memory = data_folder == nullptr && cache_folder == nullptr;
  if (!in_memory) {
    for (const char* folder : {data_folder, cache_folder}) {
      if (!is_text(folder) || !g_path_is_absolute(folder)) return WEBVIEW_ERROR_INVALID_ARGUMENT;
    }
  }
  DataStoreChoice& choice = data_store_choice();
  choice.chosen = true;
  choice.data_folder = in_memory ? std::nullopt : std::optional<std::string>(data_folder);
  choice.cache_folder = in_memory ? std::string() : std::string(cache_folder);
  choice.context.reset();  // instances made already hold their own reference
  choice.display_free_manager.reset();
  return WEBVIEW_ERROR_OK;
}

webview_error_t webview_set_page_memory_limit(unsigned megabytes) {
  DataStoreChoice& choice = data_store_choice();
  choice.memory_limit_mib = megabytes;
  choice.context.reset();  // instances made already hold their own reference
  return WEBVIEW_ERROR_OK;
}

webview_error_t webview_finish_website_data(void) {
  for (const auto& carrier : data_store_choice().cookie_carriers) {
    carrier->finish(velune::kLastCarryBound);
  }
  return WEBVIEW_ERROR_OK;
}

namespace {

// The chosen store's manager, its context given its cookie file; null when
// no store keeping data on disk was chosen.
WebKitWebsiteDataManager* chosen_data_manager() {
  DataStoreChoice& choice = data_store_choice();
  if (!choice.chosen || !choice.data_folder) return nullptr;
  if (!choice.context && gdk_display_get_default() == nullptr) {
    if (!choice.display_free_manager) {
      choice.display_free_manager.reset(webkit_website_data_manager_new(
          "base-data-directory", choice.data_folder->c_str(), "base-cache-directory",
          choice.cache_folder.c_str(), nullptr));
      webkit_cookie_manager_set_persistent_storage(
          webkit_website_data_manager_get_cookie_manager(choice.display_free_manager.get()),
          cookie_file_for(*choice.data_folder).c_str(), WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
    }
    return choice.display_free_manager.get();
  }
  WebKitWebContext* context = chosen_context();
  give_cookie_file(context);
  return webkit_web_context_get_website_data_manager(context);
}

}  // namespace

webview_error_t webview_list_website_data(webview_site_data_fn fn, void* arg) {
  if (fn == nullptr) return WEBVIEW_ERROR_INVALID_ARGUMENT;
  WebKitWebsiteDataManager* manager = chosen_data_manager();
  if (manager == nullptr) return WEBVIEW_ERROR_INVALID_STATE;
  velune::webview::list_sites(manager, [fn, arg](std::vector<velune::webview::SiteData> sites,
                                                 std::optional<std::string> error) {
    std::vector<webview_site_data_t> listed;
    for (const auto& site : sites) listed.push_back({site.site.c_str(), site.bytes, site.kinds});
    fn(listed.data(), listed.size(), error ? error->c_str() : nullptr, arg);
  });
  return WEBVIEW_ERROR_OK;
}

webview_error_t webview_forget_website_data(const char* site, webview_forgotten_fn fn, void* arg) {
  if (fn == nullptr || (site != nullptr && !is_text(site))) return WEBVIEW_ERROR_INVALID_ARGUMENT;
  // The engine reaches its web processes as it removes data, which needs
  // a display.
  if (gdk_display_get_default() == nullptr) return WEBVIEW_ERROR_MISSING_DEPENDENCY;
  WebKitWebsiteDataManager* manager = chosen_data_manager();
  if (manager == nullptr) return WEBVIEW_ERROR_INVALID_STATE;
  velune::webview::forget_sites(
      manager, site != nullptr ? std::optional<std::string>(site) : std::nullopt,
      [fn, arg](std::optional<std::string> error) { fn(error ? error->c_str() : nullptr, arg); });
  return WEBVIEW_ERROR_OK;
}

void webview_iterate(int wait) {
  g_main_context_iteration(nullptr, wait != 0 ? TRUE : FALSE);
}

}  // extern "C"

namespace {

// An instance whose view lives in the window (a top-level one, or one off
// screen), set up as every instance is.
webview_t create_instance(int debug, GtkWidget* window) {
  auto instance = std::make_unique<Instance>();
  instance->content = webkit_user_content_manager_new();
  if (webkit_user_content_manager_register_script_message_handler_with_reply(
          instance->content, kMessageChannel, nullptr) == FALSE) {
    g_object_unref(instance->content);
    gtk_widget_destroy(window);
    return nullptr;
  }
  const std::string message_signal =
      std::string("script-message-with-reply-received::") + kMessageChannel;
  instance->message_handler =
      g_signal_connect(instance->content, message_signal.c_str(),
                       reinterpret_cast<GCallback>(&on_script_message), instance.get());
  instance->token = random_token();
  add_start_script(instance->content, bridge_script(instance->token).c_str());

  GtkWidget* view = nullptr;
  if (WebKitWebContext* context = chosen_context()) {
    instance->context.reset(WEBKIT_WEB_CONTEXT(g_object_ref(context)));
    view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context,
                                   "user-content-manager", instance->content, nullptr));
  } else {
    view = webkit_web_view_new_with_user_content_manager(instance->content);
  }
  instance->view = WEBKIT_WEB_VIEW(view);
  g_signal_connect(view, "web-process-terminated",
                   reinterpret_cast<GCallback>(&on_web_process_terminated), instance.get());
  g_signal_connect(view, "load-failed", reinterpret_cast<GCallback>(&on_load_failed),
                   instance.get());
  WebKitSettings* settings = webkit_web_view_get_settings(instance->view);
  webkit_settings_set_enable_developer_extras(settings, debug != 0 ? TRUE : FALSE);
  instance->engine_policy = webkit_settings_get_hardware_acceleration_policy(settings);

  instance->window = window;
  gtk_container_add(GTK_CONTAINER(instance->window), view);
  gtk_widget_show(view);  // shown with the window, once the program shows that
  g_signal_connect(instance->window, "destroy", reinterpret_cast<GCallback>(&on_window_destroyed),
                   instance.get());

  enter_registry(instance.get());
  give_cookie_file(instance->context.get());
  return instance.release();
}

// The picture's way back to the program, if its instance still lives.
struct SnapshotReturn {
  std::uint64_t serial = 0;
  webview_t instance = nullptr;
  webview_snapshot_fn fn = nullptr;
  void* arg = nullptr;
};

}  // namespace

extern "C" {

webview_t webview_create(int debug, void* window) {
  // Only a window of our own is offered.
  if (window != nullptr) return nullptr;
  if (gtk_init_check(nullptr, nullptr) == FALSE) return nullptr;
  return create_instance(debug, gtk_window_new(GTK_WINDOW_TOPLEVEL));
}

webview_t webview_create_offscreen(int debug, int width, int height) {
  if (width <= 0 || height <= 0) return nullptr;
  if (gtk_init_check(nullptr, nullptr) == FALSE) return nullptr;
  GtkWidget* window = gtk_offscreen_window_new();
  webview_t made = create_instance(debug, window);
  if (made == nullptr) return nullptr;
  // Off screen a window takes the size its content asks for; shown, it is
  // laid out and drawn as one on a screen would be.
  gtk_widget_set_size_request(GTK_WIDGET(instance_of(made)->view), width, height);
  gtk_widget_show(window);
  return made;
}

webview_error_t webview_take_snapshot(webview_t w, int width, int height, webview_snapshot_fn fn,
                                      void* arg) {
  const Instance* instance = instance_of(w);
  if (const auto status = check_usable(instance); status != WEBVIEW_ERROR_OK) return status;
  if (width <= 0 || height <= 0 || fn == nullptr) return WEBVIEW_ERROR_INVALID_ARGUMENT;
  const SnapshotReturn back{instance->serial, w, fn, arg};
  velune::webview::take_snapshot(
      instance->view, width, height, [back](std::optional<std::string> png) {
        if (!is_live(back.serial)) return;
        if (!png) {
          back.fn(back.instance, nullptr, 0, back.arg);
          return;
        }
        back.fn(back.instance, reinterpret_cast<const unsigned char*>(png->data()), png->size(),
                back.arg);
      });
  return WEBVIEW_ERROR_OK;
}

const char* webview_get_uri(webview_t w) {
  const Instance* instance = instance_of(w);
  if (check_usable(instance) != WEBVIEW_ERROR_OK) return nullptr;
  return webkit_web_view_get_uri(instance->view);
}

const char* webview_get_failure_reason(webview_t w) {
  const Instance* instance = instance_of(w);
  if (instance == nullptr) return "";
  return instance->failure_reason.c_str();
}

webview_error_t webview_destroy(webview_t w) {
  Instance* instance = instance_of(w);
  if (instance == nullptr) return WEBVIEW_ERROR_INVALID_ARGUMENT;
  leave_registry(instance);
  g_signal_handler_disconnect(instance->content, instance->message_handler);
  webkit_user_content_manager_unregister_script_message_handler(instance->content, kMessageChannel);
  if (instance->window != nullptr) {
    g_signal_handlers_disconnect_by_data(instance->window, instance);
    if (instance->view != nullptr) {
      g_signal_handlers_disconnect_by_data(instance->view, instance);
      // A hung page's process would outlive the view (see the header).
      webkit_web_view_terminate_web_process(instance->view);
    }
    if (instance->frame != nullptr) {
      g_signal_handlers_disconnect_by_data(instance->frame, instance);
      gtk_widget_destroy(instance->frame);
    }
    gtk_widget_destroy(instance->window);
  }
  g_object_unref(instance->content);
  delete instance;
  return WEBVIEW_ERROR_OK;
}

webview_error_t webview_run(webview_t w) {
  Instance* instance = instance_of(w);
  if (instance == nullptr) return WEBVIEW_ERROR_INVALID_ARGUMENT;
  // A handler inside may destroy the instance: it is looked up afresh.
  const std::uint64_t serial = instance->serial;
  while (is_live(serial) && !instance->stopped) turn_loop();
  return WEBVIEW_ERROR_OK;
}

webview_error_t webview_run_all(void) {
  while (!registry().live.empty() && !any_stopped()) turn_loop();
  return WEBVIEW_ERROR_OK;
}

webview_error_t webview_terminate(webview_t w) {
  Instance* instance = instance_of(w);
  if (instance == nullptr) return WEBVIEW_ERROR_INVALID_ARGUMENT;
  stop(instance);
  return WEBVIEW_ERROR_OK;
}

void* webview_get_window(webview_t w) {
  return webview_get_native_handle(w, WEBVIEW_NATIVE_HANDLE_KIND_UI_WINDOW);
}

void* webview_get_native_handle(webview_t w, webview_native_handle_kind_t kind) {
  const Instance* instance = instance_of(w);
  if (check_usable(instance) != WEBVIEW_ERROR_OK) return nullptr;
  switch (kind) {
    case WEBVIEW_NATIVE_HANDLE_KIND_UI_WINDOW:
      return instance->window;
    case WEBVIEW_NATIVE_HANDLE_KIND_UI_WIDGET:
    case WEBVIEW_NATIVE_HANDLE_KIND_BROWSER_CONTROLLER:
      return instance->view;
  }
  return nullptr;
}

webview_error_t webview_set_title(webview_t w, const char* title) {
  Instance* instance = instance_of(w);
  if (const auto status = check_usable(instance); status != WEBVIEW_ERROR_OK) return status;
  if (!is_text(title)) return WEBVIEW_ERROR_INVALID_ARGUMENT;
  instance->own_title = title;
  show_title(instance);
  return WEBVIEW_ERROR_OK;
}

webview_error_t webview_follow_page_title(webview_t w) {
  Instance* instance = instance_of(w);
  if (const auto status = check_usable(instance); status != WEBVIEW_ERROR_OK) return status;
  if (instance->page_title_handler == 0) {
    instance->page_title_handler =
        g_signal_connect(instance->view, "notify::title",
                         reinterpret_cast<GCallback>(&on_page_title_changed), instance);
  }
  show_title(instance);
  return WEBVIEW_ERROR_OK;
}

webview_error_t webview_set_base_color(webview_t w, unsigned char red, unsigned char green,
                                       unsigned char blue) {
  const Instance* instance = instance_of(w);
  if (const auto status = check_usable(instance); status != WEBVIEW_ERROR_OK) return status;
  const GdkRGBA colour{red / 255.0, green / 255.0, blue / 255.0, 1.0};
  webkit_web_view_set_background_color(instance->view, &colour);
  return WEBVIEW_ERROR_OK;
}

webview_error_t webview_confine_page(webview_t w) {
  const Instance* instance = instance_of(w);
  if (const auto status = check_usable(instance); status != WEBVIEW_ERROR_OK) return status;
  velune::webview::confine_page(instance->view);
  return WEBVIEW_ERROR_OK;
}

webview_error_t webview_refuse_downloads(webview_t w) {
  const Instance* instance = instance_of(w);
  if (const auto status = check_usable(instance); status != WEBVIEW_ERROR_OK) return status;
  velune::webview::refuse_downloads(instance->view);
  return WEBVIEW_ERROR_OK;
}

webview_error_t webview_set_size(webview_t w, int width, int height, webview_hint_t hints) {
  const Instance* instance = instance_of(w);
  if (const auto status = check_usable(instance); status != WEBVIEW_ERROR_OK) return status;
  if (width <= 0 || height <= 0) return WEBVIEW_ERROR_INVALID_ARGUMENT;
  GtkWindow* window = GTK_WINDOW(instance->window);
  GdkGeometry geometry{};
  switch (hints) {
    case WEBVIEW_HINT_NONE:
      gtk_widget_set_size_request(instance->window, -1, -1);
      gtk_window_set_resizable(window, TRUE);
      gtk_window_resize(window, width, height);
      return WEBVIEW_ERROR_OK;
    case WEBVIEW_HINT_FIXED:
      gtk_window_set_resizable(window, FALSE);
      gtk_widget_set_size_request(instance->window, width, height);
      return WEBVIEW_ERROR_OK;
    case WEBVIEW_HINT_MIN:
      geometry.min_width = width;
      geometry.min_height = height;
      gtk_window_set_geometry_hints(window, nullptr, &geometry, GDK_HINT_MIN_SIZE);
      return WEBVIEW_ERROR_OK;
    case WEBVIEW_HINT_MAX:
      geometry.max_width = width;
      geometry.max_height = height;
      gtk_window_set_geometry_hints(window, nullptr, &geometry, GDK_HINT_MAX_SIZE);
      return WEBVIEW_ERROR_OK;
  }
  return WEBVIEW_ERROR_INVALID_ARGUMENT;
}

webview_error_t webview_set_muted(webview_t w, int muted) {
  const Instance* instance = instance_of(w);
  if (const auto status = check_usable(instance); status != WEBVIEW_ERROR_OK) return status;
  webkit_web_view_set_is_muted(instance->view, muted != 0 ? TRUE : FALSE);
  return WEBVIEW_ERROR_OK;
}

webview_error_t webview_kill_page_process(webview_t w) {
  const Instance* instance = instance_of(w);
  if (const auto status = check_usable(instance); status != WEBVIEW_ERROR_OK) return status;
  webkit_web_view_terminate_web_process(instance->view);
  return WEBVIEW_ERROR_OK;
}

webview_error_t webview_set_failure_handler(webview_t w, webview_failure_fn fn, void* arg) {
  Instance* instance = instance_of(w);
  if (const auto status = check_usable(instance); status != WEBVIEW_ERROR_OK) return status;
  instance->failure_fn = fn;
  instance->failure_arg = fn != nullptr ? arg : nullptr;
  return WEBVIEW_ERROR_OK;
}

webview_error_t webview_set_gpu_compositing(webview_t w, int enabled) {
  const Instance* instance = instance_of(w);
  if (const auto status = check_usable(instance); status != WEBVIEW_ERROR_OK) return status;
  webkit_settings_set_hardware_acceleration_policy(
      webkit_web_view_get_settings(instance->view),
      enabled != 0 ? instance->engine_policy : WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  return WEBVIEW_ERROR_OK;
}

webview_error_t webview_set_drawing(webview_t w, int drawing) {
  const Instance* instance = instance_of(w);
  if (const auto status = check_usable(instance); status != WEBVIEW_ERROR_OK) return status;
  // An unmapped view is one WebKit knows nobody sees: it takes its page's
  // visibility away. Child visibility unmaps it while the window keeps its
  // size and layout, and maps it again with the window.
  gtk_widget_set_child_visible(GTK_WIDGET(instance->view), drawing != 0 ? TRUE : FALSE);
  return WEBVIEW_ERROR_OK;
}

webview_error_t webview_set_zoom(webview_t w, double factor) {
  const Instance* instance = instance_of(w);
  if (const auto status = check_usable(instance); status != WEBVIEW_ERROR_OK) return status;
  if (!(factor > 0.0) || !std::isfinite(factor)) return WEBVIEW_ERROR_INVALID_ARGUMENT;
  webkit_web_view_set_zoom_level(instance->view, factor);
  return WEBVIEW_ERROR_OK;
}

webview_error_t webview_host_views(webview_t host) {
  Instance* instance = instance_of(host);
  if (const auto status = check_usable(instance); status != WEBVIEW_ERROR_OK) return status;
  if (instance->overlay != nullptr || instance->frame != nullptr) return WEBVIEW_ERROR_OK;
  GtkWidget* view = GTK_WIDGET(instance->view);
  g_object_ref(view);
  gtk_container_remove(GTK_CONTAINER(instance->window), view);
  instance->overlay = gtk_overlay_new();
  gtk_container_add(GTK_CONTAINER(instance->overlay), view);
  g_object_unref(view);
  gtk_container_add(GTK_CONTAINER(instance->window), instance->overlay);
  g_signal_connect(instance->overlay, "get-child-position",
                   reinterpret_cast<GCallback>(&place_inner_view), nullptr);
  gtk_widget_show(instance->overlay);
  return WEBVIEW_ERROR_OK;
}

webview_error_t webview_show_inside(webview_t w, webview_t host, int x, int y, int width,
                                    int height) {
  Instance* instance = instance_of(w);
  const Instance* over = instance_of(host);
  if (const auto status = check_usable(instance); status != WEBVIEW_ERROR_OK) return status;
  if (const auto status = check_usable(over); status != WEBVIEW_ERROR_OK) return status;
  if (over->overlay == nullptr || over == instance) return WEBVIEW_ERROR_INVALID_STATE;
  if (width < 0 || height < 0) return WEBVIEW_ERROR_INVALID_ARGUMENT;
  GtkWidget* view = GTK_WIDGET(instance->view);
  if (instance->frame == nullptr) {
    // An event box above its child takes every pointer event over the view,
    // and passes none on: neither the view's page nor the host's sees them.
    instance->frame = gtk_event_box_new();
    gtk_event_box_set_above_child(GTK_EVENT_BOX(instance->frame), TRUE);
    gtk_event_box_set_visible_window(GTK_EVENT_BOX(instance->frame), FALSE);
    gtk_widget_set_can_focus(view, FALSE);
    g_object_ref(view);
    gtk_container_remove(GTK_CONTAINER(instance->window), view);
    gtk_container_add(GTK_CONTAINER(instance->frame), view);
    g_object_unref(view);
    gtk_overlay_add_overlay(GTK_OVERLAY(over->overlay), instance->frame);
    g_signal_connect(instance->frame, "destroy", reinterpret_cast<GCallback>(&on_frame_destroyed),
                     instance);
  }
  const bool shown = width > 0 && height > 0;
  auto* place = static_cast<GdkRectangle*>(g_object_get_data(G_OBJECT(instance->frame), kPlaceKey));
  if (place == nullptr) {
    place = new GdkRectangle{};
    g_object_set_data_full(G_OBJECT(instance->frame), kPlaceKey, place,
                           [](gpointer data) { delete static_cast<GdkRectangle*>(data); });
  }
  *place = GdkRectangle{x, y, std::max(width, 1), std::max(height, 1)};
  gtk_widget_set_visible(instance->frame, shown ? TRUE : FALSE);
  gtk_widget_queue_resize(instance->frame);
  return WEBVIEW_ERROR_OK;
}

webview_error_t webview_set_opacity(webview_t w, double opacity) {
  const Instance* instance = instance_of(w);
  if (const auto status = check_usable(instance); status != WEBVIEW_ERROR_OK) return status;
  if (!(opacity >= 0.0 && opacity <= 1.0)) return WEBVIEW_ERROR_INVALID_ARGUMENT;
  gtk_widget_set_opacity(GTK_WIDGET(instance->view), opacity);
  return WEBVIEW_ERROR_OK;
}

webview_error_t webview_navigate(webview_t w, const char* url) {
  const Instance* instance = instance_of(w);
  if (const auto status = check_usable(instance); status != WEBVIEW_ERROR_OK) return status;
  if (!is_text(url) || *url == '\0') return WEBVIEW_ERROR_INVALID_ARGUMENT;
  // A local page may come as a plain absolute path (as a file dialog gives
  // it): the engine loads only addresses, so it goes as a file address.
  if (url[0] == '/') {
    if (gchar* address = g_filename_to_uri(url, nullptr, nullptr)) {
      webkit_web_view_load_uri(instance->view, address);
      g_free(address);
      return WEBVIEW_ERROR_OK;
    }
  }
  if (load_data_document(instance->view, url)) return WEBVIEW_ERROR_OK;
  webkit_web_view_load_uri(instance->view, url);
  return WEBVIEW_ERROR_OK;
}

webview_error_t webview_init(webview_t w, const char* js) {
  const Instance* instance = instance_of(w);
  if (const auto status = check_usable(instance); status != WEBVIEW_ERROR_OK) return status;
  if (!is_text(js)) return WEBVIEW_ERROR_INVALID_ARGUMENT;
  add_start_script(instance->content, js);
  return WEBVIEW_ERROR_OK;
}

webview_error_t webview_eval(webview_t w, const char* js) {
  const Instance* instance = instance_of(w);
  if (const auto status = check_usable(instance); status != WEBVIEW_ERROR_OK) return status;
  if (!is_text(js)) return WEBVIEW_ERROR_INVALID_ARGUMENT;
  run_in_page(instance->view, js);
  return WEBVIEW_ERROR_OK;
}

}  // extern "C"

namespace {

webview_error_t add_binding(webview_t w, const char* name, webview_bind_fn fn, void* arg,
                            bool answered) {
  Instance* instance = instance_of(w);
  if (const auto status = check_usable(instance); status != WEBVIEW_ERROR_OK) return status;
  if (!is_text(name) || *name == '\0' || fn == nullptr) return WEBVIEW_ERROR_INVALID_ARGUMENT;
  if (!instance->bindings.emplace(name, Binding{fn, arg, answered}).second) {
    return WEBVIEW_ERROR_DUPLICATE;
  }
  const std::string script = binding_script(name, answered);
  add_start_script(instance->content, script.c_str());  // every later document
  // ... and the current one, when there is one.
  if (webkit_web_view_get_uri(instance->view) != nullptr)
    run_in_page(instance->view, script.c_str());
  return WEBVIEW_ERROR_OK;
}

}  // namespace

extern "C" {

webview_error_t webview_bind(webview_t w, const char* name, webview_bind_fn fn, void* arg) {
  return add_binding(w, name, fn, arg, true);
}

webview_error_t webview_bind_notice(webview_t w, const char* name, webview_bind_fn fn, void* arg) {
  return add_binding(w, name, fn, arg, false);
}

webview_error_t webview_return(webview_t w, const char* id, int status, const char* result) {
  Instance* instance = instance_of(w);
  if (const auto usable = check_usable(instance); usable != WEBVIEW_ERROR_OK) return usable;
  if (!is_text(id) || !is_text(result)) return WEBVIEW_ERROR_INVALID_ARGUMENT;
  const auto open = instance->open_calls.find(std::string_view(id));
  if (open == instance->open_calls.end()) return WEBVIEW_ERROR_NOT_FOUND;
  instance->open_calls.erase(open);
  settle_in_page(instance, id, status, result);
  return WEBVIEW_ERROR_OK;
}

}  // extern "C"
