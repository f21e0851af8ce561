#include "config_window/config_window.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <memory>

#include "assets/assets.h"
#include "config_window/file_chooser.h"
#include "config_window/full_screen_preview.h"
#include "config_window/list_files.h"
#include "config_window/page_requests.h"
#include "config_window/picture_taking.h"
#include "config_window/preview_pane.h"
#include "config_window/preview_rules.h"
#include "config_window/remote_list_view.h"
#include "config_window/sign_in_runs.h"
#include "config_window/website_data_replies.h"
#include "host/process_exit.h"
#include "host/web_view_handle.h"
#include "host/website_data.h"
#include "host/website_data_forgetting.h"
#include "hosts/host_report_text.h"
#include "hosts/saver_host_check.h"
#include "remote_list/remote_list.h"
#include "screen_saver/memory_ceiling.h"
#include "settings/builtin_catalogue.h"
#include "settings/effective_settings.h"
#include "settings/json_cursor.h"
#include "settings/managed_view.h"
#include "settings/own_settings_save.h"
#include "settings/page_health_file.h"
#include "settings/page_health_json.h"
#include "settings/remote_state.h"
#include "settings/rotation_json.h"
#include "settings/stored_config_json.h"
#include "settings/website_sites.h"
#include "text/data_address.h"
#include "text/escape.h"
#include "text/utf8.h"

namespace velune {

namespace {

// Large enough for the list beside the preview; the least size keeps both
// usable, the rotation's rows included.
constexpr int kWindowWidth = 900;
constexpr int kWindowHeight = 560;
constexpr int kLeastWidth = 720;
constexpr int kLeastHeight = 500;
constexpr std::string_view kWindowTitle = "Velune Configuration";
constexpr std::string_view kPagePath = "config/index.html";

// The window's run: its view, and what the page's calls start. Members go in
// reverse order: the full-screen preview first, the view last.
struct ConfigWindow {
  WebView view;
  platform::Area monitor;
  bool seen = true;  // somebody can see the window
  std::unique_ptr<PreviewPane> pane;
  std::shared_ptr<OwnProgramRun> full_screen;
  SignInRuns sign_ins;
  std::unique_ptr<PictureTaking> pictures;
  platform::Subscription forget_after_pictures;
};

// What the page needs to know of the desktop: the home folder (for reading
// addresses as "~/...") and the primary monitor's size (the preview's).
std::string desktop_text(const ConfigWindow& window) {
  const char* home = std::getenv("HOME");
  const std::string home_text = home != nullptr && is_valid_utf8(home) ? home : "";
  return "{\"home\":" + json_string(home_text) +
         ",\"screen\":{\"width\":" + std::to_string(window.monitor.width) +
         ",\"height\":" + std::to_string(window.monitor.height) + "}}";
}

// Hands the page what the organisation manages, then the catalogue and the
// configuration, then the rotation, as they are in effect, read afresh, the
// list from a server (when a policy names one) as last kept, and the
// desktop.
void send_configuration(const ConfigWindow& window) {
  EffectiveSettings settings = load_effective_settings();
  call_page_function(window.view, "loadManaged", managed_page_text(settings));
  const ConfigView config_view{list_builtin_sources(), std::move(settings.config.custom_sources),
                               std::move(settings.config.selected_uri)};
  call_page_function(window.view, "loadConfig", page_text(config_view));
  call_page_function(window.view, "loadRotation", rotation_page_text(settings.rotation));
  if (settings.remote_rotation) {
    const auto folder = remote_state_folder();
    const RemoteListState state = folder ? load_remote_state(*folder) : RemoteListState{};
    call_page_function(
        window.view, "loadRemoteList",
        remote_list_page_text(*settings.remote_rotation, machine_host_name(), state));
  }
  call_page_function(window.view, "loadDesktop", desktop_text(window));
  // How each page fared when a run last showed it: the list marks failures.
  call_page_function(window.view, "loadPageHealth", page_health_page_text(load_page_health()));
}

// The pane, made when the page first asks for it (after its list is drawn).
// Its views keep the screen saver's website data, with its memory ceiling;
// the page's own view keeps what it had.
PreviewPane& pane_of(ConfigWindow& window) {
  if (window.pane) return *window.pane;
  limit_page_memory(static_cast<unsigned>(std::min<std::uint64_t>(
      chosen_page_memory_ceiling_mib(std::getenv("VELUNE_PAGE_MEMORY_MIB"), machine_memory_mib()),
      std::numeric_limits<unsigned>::max())));
  keep_website_data();
  window.pane = open_preview_pane(window.view, window.monitor, [&window](std::string_view notice) {
    call_page_function(window.view, "previewNotice", json_string(notice));
  });
  set_pane_seen(*window.pane, window.seen);
  return *window.pane;
}

// The pictures, taken once the page first asks (after its list is drawn).
PictureTaking& pictures_of(ConfigWindow& window) {
  if (window.pictures) return *window.pictures;
  window.pictures = start_picture_taking([&window](std::string_view uri, std::string_view picture) {
    call_page_function(
        window.view, "loadPicture",
        "{\"uri\":" + json_string(uri) + ",\"picture\":" + json_string(picture) + "}");
  });
  return *window.pictures;
}

// Once a sign-in window closes, the pane shows its pages signed in, and the
// page's picture is taken again, signed in too.
void after_sign_in(ConfigWindow& window, std::string_view uri) {
  if (window.pane) {
    keep_website_data();  // the views made from now on see the new sign-in
    reload_pane(*window.pane);
  }
  want_pictures(pictures_of(window), {std::string(uri)}, true);
}

// The saver's website data as it stands: the pane's store, or the saver's
// own when there is no pane yet.
void choose_saver_store(const ConfigWindow& window) {
  if (!window.pane) keep_website_data();
}

// "" forgets every site's data. Once forgotten, the pane shows its pages
// without it.
void forget_for_page(ConfigWindow& window, const BindingCall& call) {
  const auto texts = read_text_array(call.request);
  if (!texts || texts->size() != 1) {
    reply(window.view, call.id, forgetting_page_text({"the request names no site", {}}));
    return;
  }
  std::optional<std::string> site;
  if (!texts->front().empty()) {
    site = site_name(texts->front());
    if (!site) {
      reply(window.view, call.id, forgetting_page_text({"no such site", {}}));
      return;
    }
  }
  // The window's own taking of pictures loads pages with the data: the
  // forgetting waits for it (a taking is stopped past its bound).
  if (window.pictures && taking_under_way(*window.pictures)) {
    window.forget_after_pictures =
        platform::call_after(std::chrono::milliseconds{250}, [&window, call] {
          // The engine keeps this action until it returns.
          run_as_handler([&window, &call] { forget_for_page(window, call); });
        });
    return;
  }
  choose_saver_store(window);
  forget_website_data(site, listed_page_addresses(),
                      [&window, id = call.id](Forgetting forgetting) {
                        if (!forgetting.problem && window.pane) reload_pane(*window.pane);
                        reply(window.view, id, forgetting_page_text(forgetting));
                      });
}

// The unsaved choice full screen; the page's call is answered once input has
// ended it, and the keyboard comes back to the window.
void start_preview(ConfigWindow& window, const BindingCall& call) {
  const auto choice = requested_show_choice(call.request);
  if (!choice || window.full_screen) {
    reply(window.view, call.id, json_string("failed"));
    return;
  }
  window.full_screen = start_full_screen_preview(*choice, [&window, id = call.id](int /*status*/) {
    run_as_handler([&window, &id] {
      // The one who tells holds the run until it has told.
      window.full_screen.reset();
      if (window.pane) set_pane_resting(*window.pane, false);
      platform::give_keyboard_to(browser_controller(window.view));
      reply(window.view, id, json_string("ended"));
    });
  });
  if (!window.full_screen) {
    reply(window.view, call.id, json_string("failed"));
    return;
  }
  if (window.pane) set_pane_resting(*window.pane, true);
}

// The page's quit ends the process at once; the pane's web processes first,
// since a hung page's would outlive it (a full-screen preview is stopped by
// the system as the process ends).
[[noreturn]] void quit_window(const ConfigWindow& window) {
  if (window.pane) kill_pane_processes(*window.pane);
  quit_process_now();
}

void bind_page_functions(ConfigWindow& window) {
  const WebView& view = window.view;
  bind_notice(view, "ready", [&window](const BindingCall&) { send_configuration(window); });
  bind_notice(view, "setTitle", [&view](const BindingCall& call) {
    if (const auto title = requested_title(call.request)) set_title(view, *title);
  });
  bind_function(view, "choose", [&view](const BindingCall& call) {
    // A file name may hold quotes or control characters: escape it whole,
    // since the answer is handed to the page's script.
    reply(view, call.id,
          json_string(choose_file(native_window(view), platform::FileChoice::html_page)));
  });
  bind_notice(view, "quit", [&window](const BindingCall&) { quit_window(window); });
  bind_function(view, "save", [&view](const BindingCall& call) {
    const std::string_view answer = answer_save(call.request, std::cout, save_own_config);
    reply(view, call.id, json_string(answer));
  });
  bind_function(view, "saveRotation", [&view](const BindingCall& call) {
    const std::string_view answer =
        answer_save_rotation(call.request, std::cout, save_own_rotation);
    reply(view, call.id, json_string(answer));
  });
  bind_function(view, "hostStatus", [&view](const BindingCall& call) {
    reply(view, call.id, hosts::host_report_page_text(hosts::check_this_session()));
  });
  bind_notice(view, "copyText", [](const BindingCall& call) {
    const auto texts = read_text_array(call.request);
    if (texts && !texts->empty()) platform::put_on_clipboard(texts->front());
  });
  bind_notice(view, "takePictures", [&window](const BindingCall& call) {
    if (const auto uris = requested_addresses(call.request)) {
      want_pictures(pictures_of(window), *uris, false);
    }
  });
  bind_notice(view, "refreshPicture", [&window](const BindingCall& call) {
    if (const auto uris = requested_addresses(call.request)) {
      want_pictures(pictures_of(window), *uris, true);
    }
  });
  bind_notice(view, "signIn", [&window](const BindingCall& call) {
    if (const auto uri = requested_web_address(call.request)) start_sign_in(window.sign_ins, *uri);
  });
  bind_function(view, "exportList", [&view](const BindingCall& call) {
    reply(view, call.id, export_list(native_window(view), call.request));
  });
  bind_function(view, "importList", [&view](const BindingCall& call) {
    reply(view, call.id, import_list(native_window(view)));
  });
  bind_function(view, "websiteData", [&window](const BindingCall& call) {
    choose_saver_store(window);
    list_website_data([&window, id = call.id](const WebsiteDataListing& listing) {
      reply(window.view, id, website_data_page_text(listing));
    });
  });
  bind_function(view, "forgetWebsiteData",
                [&window](const BindingCall& call) { forget_for_page(window, call); });
  bind_notice(view, "placePreview", [&window](const BindingCall& call) {
    if (const auto area = requested_pane_area(call.request)) {
      place_preview_pane(pane_of(window), *area);
    }
  });
  bind_notice(view, "previewPage", [&window](const BindingCall& call) {
    if (const auto page = requested_pane_page(call.request)) show_in_pane(pane_of(window), *page);
  });
  bind_notice(view, "previewRotation", [&window](const BindingCall& call) {
    if (const auto rotation = requested_pane_rotation(call.request)) {
      play_in_pane(pane_of(window), *rotation);
    }
  });
  bind_function(view, "preview",
                [&window](const BindingCall& call) { start_preview(window, call); });
}

// Navigates only when the page is bundled and valid UTF-8. Otherwise it returns with the view as
// it was, and run_config_window still goes on to run the window.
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
  // The page keeps nothing, so the sign-ins' folders stay the saver's own;
  // the preview's views, made later, use them as the saver does.
  keep_website_data_in_memory();
  ConfigWindow window;
  window.sign_ins.closed = [&window](std::string_view uri) { after_sign_in(window, uri); };
  window.view = create_web_view();
  host_views(window.view);
  window.monitor = platform::primary_monitor();
  const platform::NativeWindow native = native_window(window.view);
  const int width = std::min(kWindowWidth, std::max(window.monitor.width, kLeastWidth));
  const int height = std::min(kWindowHeight, std::max(window.monitor.height, kLeastHeight));
  platform::center_window(native, width, height, false);
  set_size(window.view, width, height);
  set_minimum_size(window.view, kLeastWidth, kLeastHeight);
  set_title(window.view, kWindowTitle);
  // Nobody sees a covered or minimised window: the preview draws nothing.
  platform::watch_visibility(native, [&window](bool seen) {
    window.seen = seen;
    if (window.pane) set_pane_seen(*window.pane, seen);
  });
  bind_page_functions(window);
  load_page(window.view);
  run(window.view);
}

}  // namespace velune
