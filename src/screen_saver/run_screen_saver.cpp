#include "screen_saver/run_screen_saver.h"

#include "config/config_file.h"
#include "page_host.h"
#include "screen_saver/source_loading.h"
#include "screen_saver/window_setup.h"
#include "utils/window_utils.h"

namespace velune {

namespace {

constexpr std::string_view kWindowTitle = "Velune";

// The page has loaded: show the window and let the keyboard reach the page.
void on_ready(platform::NativeWindow window, const WebView& view) {
  set_window_alpha(window, 255);
  platform::move_focus_into(browser_controller(view));
}

// Input over the preview must not end it; the preview ends with its parent.
void on_quit(bool is_preview) {
  if (!is_preview) quit_process_now();
}

}  // namespace

void run_screen_saver(std::optional<platform::ForeignWindow> parent) {
  const WebView view = create_web_view();
  const platform::NativeWindow window = native_window(view);

  // Invisible until the page says it is ready, so nothing flashes.
  set_window_alpha(window, 0);
  const int screen_width = platform::primary_screen_width();
  const int screen_height = platform::primary_screen_height();
  center_window(window, screen_width, screen_height, true);
  set_size(view, screen_width, screen_height);
  set_title(view, kWindowTitle);

  if (parent) {
    embed_in_preview(window, *parent);
  } else {
    apply_show_style(window);
  }

  // Handlers hold references to this frame, which outlives the loop.
  bind_function(view, "ready", [&window, &view](const BindingCall&) { on_ready(window, view); });
  const bool is_preview = parent.has_value();
  bind_function(view, "quit", [is_preview](const BindingCall&) { on_quit(is_preview); });

  add_input_guard(view);
  const StoredConfig config = load_config();
  load_selected_source(view, config.selected_uri);

  run(view);
}

}  // namespace velune
