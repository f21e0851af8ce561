#include "config_window/config_window.h"

#include <iostream>

#include "assets/assets.h"
#include "config_window/file_chooser.h"
#include "config_window/page_requests.h"
#include "host/process_exit.h"
#include "host/web_view_handle.h"
#include "host/website_data.h"
#include "settings/builtin_catalogue.h"
#include "settings/effective_settings.h"
#include "settings/managed_view.h"
#include "settings/own_settings_save.h"
#include "settings/rotation_json.h"
#include "settings/stored_config_json.h"
#include "text/data_address.h"
#include "text/escape.h"
#include "text/utf8.h"

namespace velune {

namespace {

constexpr int kWindowWidth = 640;
constexpr int kWindowHeight = 480;
constexpr std::string_view kWindowTitle = "Velune Configuration";
constexpr std::string_view kPagePath = "config/index.html";

// Hands the page what the organisation manages, then the catalogue and the
// configuration, then the rotation, as they are in effect, read afresh.
void send_configuration(const WebView& view) {
  EffectiveSettings settings = load_effective_settings();
  call_page_function(view, "loadManaged", managed_page_text(settings));
  const ConfigView config_view{list_builtin_sources(), std::move(settings.config.custom_sources),
                               std::move(settings.config.selected_uri)};
  call_page_function(view, "loadConfig", page_text(config_view));
  call_page_function(view, "loadRotation", rotation_page_text(settings.rotation));
}

void bind_page_functions(const WebView& view) {
  bind_notice(view, "ready", [&view](const BindingCall&) { send_configuration(view); });
  bind_notice(view, "setTitle", [&view](const BindingCall& call) {
    if (const auto title = requested_title(call.request)) set_title(view, *title);
  });
  bind_function(view, "choose", [&view](const BindingCall& call) {
    // A file name may hold quotes or control characters: escape it whole,
    // since the answer is handed to the page's script.
    reply(view, call.id, json_string(choose_html_file(native_window(view))));
  });
  bind_notice(view, "quit", [](const BindingCall&) { quit_process_now(); });
  bind_function(view, "save", [&view](const BindingCall& call) {
    const std::string_view answer = answer_save(call.request, std::cout, save_own_config);
    reply(view, call.id, json_string(answer));
  });
  bind_function(view, "saveRotation", [&view](const BindingCall& call) {
    const std::string_view answer =
        answer_save_rotation(call.request, std::cout, save_own_rotation);
    reply(view, call.id, json_string(answer));
  });
}

void load_page(const WebView& view) {
  const auto page = Assets::get(kPagePath);
  if (!page) {
    std::cerr << "Fatal: Bundled 'config.html' not found!\n";
    return;
  }
  if (!is_valid_utf8(page->data)) return;
  navigate(view, data_address(page->data));
}

}  // namespace

void run_config_window() {
  // The page keeps nothing, so the sign-ins' folders stay the saver's own.
  keep_website_data_in_memory();
  const WebView view = create_web_view();
  platform::center_window(native_window(view), kWindowWidth, kWindowHeight, false);
  set_size(view, kWindowWidth, kWindowHeight);
  set_title(view, kWindowTitle);
  bind_page_functions(view);
  load_page(view);
  run(view);
}

}  // namespace velune
