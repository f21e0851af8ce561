#include "screen_saver/run_screen_saver.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

#include "host/process_exit.h"
#include "host/web_view_handle.h"
#include "host/website_data.h"
#include "screen_saver/memory_ceiling.h"
#include "screen_saver/saver_screen.h"
#include "screen_saver/screen_rotation.h"
#include "screen_saver/show_mode.h"
#include "screen_saver/source_loading.h"
#include "settings/effective_settings.h"

namespace velune {

namespace {

constexpr std::string_view kWindowTitle = "Velune";

// The page has loaded: show the window and let the keyboard reach the page.
// The view's own base goes back to white for pages without a background.
void on_ready(platform::NativeWindow window, const WebView& view) {
  platform::set_window_alpha(window, 255);
  set_base_colour(view, kWhite);
  platform::give_keyboard_to(browser_controller(view));
}

// As the X11 tools print window ids.
std::string hexadecimal(std::int64_t value) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%" PRIx64, static_cast<std::uint64_t>(value));
  return text;
}

// A preview draws only inside a host's window: a number that names none,
// or the whole screen, would leave a window that nothing ends (input is the
// host's business). Refused before anything shows.
void refuse_unless_embedded(platform::Embedding embedding, platform::ForeignWindow parent) {
  if (embedding == platform::Embedding::done) return;
  std::string name = "window " + std::to_string(parent);
  if (parent > 0) name += " (" + hexadecimal(parent) + ")";
  throw StartError(embedding == platform::Embedding::whole_screen
                       ? "cannot draw into " + name + ": it is the whole screen (use /s)"
                       : "cannot draw into " + name + ": no such window");
}

void embed_or_refuse(platform::NativeWindow window, platform::ForeignWindow parent) {
  refuse_unless_embedded(platform::embed_into(window, parent), parent);
}

// The rotation inside the host's window: one screen, its pages changing as
// on a monitor.
void run_hosted_rotation(platform::ForeignWindow parent, EffectiveSettings settings) {
  const SaverPages pages = choose_saver_pages(settings.config.selected_uri);
  const RotationPlan plan = plan_rotation(std::move(settings.rotation));
  const auto screen = open_hosted_screen(parent, pages);
  const auto turns = start_screen_rotation(plan, *screen, 0);
  // The first page's window has tried the host's window by now.
  refuse_unless_embedded(screen->embedding, parent);
  run_every_view();
}

}  // namespace

void run_screen_saver(std::optional<platform::ForeignWindow> parent) {
  // Before any view: every view made after has its memory bounded and
  // shares the lasting sign-ins.
  limit_page_memory(static_cast<unsigned>(std::min<std::uint64_t>(
      chosen_page_memory_ceiling_mib(std::getenv("VELUNE_PAGE_MEMORY_MIB"), machine_memory_mib()),
      std::numeric_limits<unsigned>::max())));
  keep_website_data();
  if (!parent) {
    run_show_mode();
    return;
  }
  EffectiveSettings settings = load_effective_settings();
  if (rotation_in_use(settings.rotation)) {
    run_hosted_rotation(*parent, std::move(settings));
    return;
  }

  const WebView view = create_web_view();
  const platform::NativeWindow window = native_window(view);

  // Invisible until the page says it is ready, so nothing flashes; what the
  // view draws meanwhile is black, so the frame that shows first is too.
  platform::set_window_alpha(window, 0);
  const platform::Area screen = platform::primary_monitor();
  platform::center_window(window, screen.width, screen.height, true);
  set_size(view, screen.width, screen.height);
  set_title(view, kWindowTitle);
  set_base_colour(view, kBlack);
  // A saver's page stays inside its window whatever it tries.
  confine_page(view);

  embed_or_refuse(window, *parent);

  // Nobody sees a covered window or a dark screen: its page stops drawing
  // until it can be seen again. (The watch ends with the window, so the
  // view is there whenever it calls.)
  platform::watch_visibility(window, [&view](bool seen) { set_drawing(view, seen); });

  // Handlers hold references to this frame, which outlives the loop.
  bind_notice(view, "ready", [&window, &view](const BindingCall&) { on_ready(window, view); });
  // Input over the preview must not end it; the preview ends with its parent.
  bind_notice(view, "quit", [](const BindingCall&) {});

  add_input_guard(view);
  load_selected_source(view, settings.config.selected_uri);

  run(view);
}

}  // namespace velune
