// The program's web-view handle: every window of the program is one web
// view, set up, bound, loaded and run through these calls, which check every
// status of the web-view layer.
//
// Every operation that can fail throws WebViewError. Outside a handler the
// mode lets it reach main, which prints it and exits with status 101.
// Inside a bound handler the binding's trampoline prints it and aborts the
// process at once, without unwinding further.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/window_services.h"

namespace velune {

// A failed operation of the web-view layer.
struct WebViewError : std::runtime_error {
  enum class Kind {
    nul_in_text,     // a text for the layer holds U+0000 (nul_position, text)
    library_status,  // the layer returned a non-zero status (status)
  };
  WebViewError(Kind kind, std::string operation, int status, std::size_t nul_position,
               std::string text);

  Kind kind;
  std::string operation;  // the layer's function, e.g. "webview_set_size"
  int status = 0;
  std::size_t nul_position = 0;
  std::string text;
};

// One call of a bound function, as its handler receives it.
struct BindingCall {
  std::string id;       // opaque; used only to answer
  std::string request;  // the arguments as a JSON array text
};
using BindingHandler = std::function<void(const BindingCall&)>;

// The instance behind a shared handle; owns the handlers bound to it. When
// the last holder lets go it stops the loop and then destroys the instance.
struct WebViewInstance;
using WebView = std::shared_ptr<WebViewInstance>;

// Creates the instance: developer tools on, no parent window, and GPU
// compositing off where the display has no real GPU (platform::rendering()).
// When no instance can be made (no display, nearly always) it throws
// StartError, whose one line says why: a later operation's status would
// only tell that there is no instance.
WebView create_web_view();

// As create_web_view, with a window that is never on any screen, its page
// laid out and drawn at width x height pixels, for a picture of it.
WebView create_offscreen_web_view(int width, int height);

// A picture of what the view shows, scaled to width x height, as PNG bytes
// to `taken` on the loop's thread (nothing when none could be taken). A
// view destroyed before then calls nothing.
using SnapshotHandler = std::function<void(std::optional<std::string> png)>;
void take_snapshot(const WebView& view, int width, int height, SnapshotHandler taken);

// The address of the page the view shows or loads now, after any
// redirection; empty before it has one.
std::string current_address(const WebView& view);

// The engine's words for why the view's page could not be loaded last
// (PageFailure::load_failed); empty before any.
std::string last_load_failure(const WebView& view);

// Ends run(view) as a closed window would, leaving the view to its holder.
void stop_running(const WebView& view);

// The instance's top-level window (null without an instance).
platform::NativeWindow native_window(const WebView& view);

// The engine's controller, for moving the keyboard focus (null without one).
void* browser_controller(const WebView& view);

// The colour the view shows where its page draws nothing; white until set.
struct Colour {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
};
inline constexpr Colour kBlack{0, 0, 0};
inline constexpr Colour kWhite{255, 255, 255};
void set_base_colour(const WebView& view, Colour colour);

// Keeps the page inside its window (see webview_confine_page): no printing,
// no script dialogs, no downloads, no pointer lock, no context menu.
void confine_page(const WebView& view);

// No download from the view's pages, whatever they try.
void refuse_downloads(const WebView& view);

void set_size(const WebView& view, int width, int height);  // no size hint
// The least size the user may resize the window to.
void set_minimum_size(const WebView& view, int width, int height);
void set_title(const WebView& view, std::string_view title);
// From now on the window is titled after its page, as the page's title
// changes; while the page has none, it shows the title given by set_title.
void follow_page_title(const WebView& view);

// Silences the view's pages (media, Web Audio), or lets them play again.
void set_muted(const WebView& view, bool muted);

// Scales the view's pages as a browser's zoom does; 100 is their own size.
void set_zoom(const WebView& view, int percent);
// The same by a factor (1 is their own size), as fine as a scaled-down
// preview needs.
void set_zoom_factor(const WebView& view, double factor);

// Lets other views show over this one's page (show_inside); before the
// window first shows.
void host_views(const WebView& host);
// Shows the view over the host's page at the area of the host's view (an
// empty area takes it off), taking no input; see webview_show_inside.
void show_inside(const WebView& view, const WebView& host, platform::Area area);
// The opacity of a view shown inside another's window, 0 to 1.
void set_opacity(const WebView& view, double opacity);

// Ends the process that runs the view's pages at once, hung or not; for a
// program about to end without destroying its views.
void kill_page_process(const WebView& view);

// Why a page stopped working without the program asking.
enum class PageFailure {
  page_process_gone,  // the engine's process for the view's pages ended
  load_failed,        // the page could not be loaded; the engine's error page shows
  memory_exceeded,    // the engine ended the page's process: it outgrew its memory limit
};
using PageFailureHandler = std::function<void(PageFailure)>;

// Calls the handler on the loop's thread each time the view's page fails;
// it replaces any earlier one. Kinds the layer may add later are ignored
// here. As in bound handlers, a WebViewError inside ends the process
// abnormally; the handler may navigate the view again.
void on_page_failure(const WebView& view, PageFailureHandler handler);

// Lets the page draw, or stops its drawing and animation frames while
// nobody can see it.
void set_drawing(const WebView& view, bool drawing);

// Binds window[name]. Handlers run on the loop's thread; a WebViewError
// inside one ends the process abnormally. A handler that acts on the window
// should hold the handle by reference (the mode's frame outlives the loop):
// the instance owns its handlers, so a copy held there would keep it alive.
// (Not named "bind": argument-dependent lookup on the std::shared_ptr handle
// would also find std::bind.)
void bind_function(const WebView& view, std::string_view name, BindingHandler handler);

// Binds window[name] as bind_function does, for a function whose calls are
// never answered: the page's promise never settles, and nothing of a call
// is kept, however often the page calls.
void bind_notice(const WebView& view, std::string_view name, BindingHandler handler);

// Answers a call with status 0 and one JSON value. At most 64 calls of a
// view await an answer at a time; the page's calls beyond them are
// rejected at once.
void reply(const WebView& view, std::string_view id, std::string_view json_result);

// Runs "window.<function>(<json>)" in the current page.
void call_page_function(const WebView& view, std::string_view function, std::string_view json);

void add_startup_script(const WebView& view, std::string_view script);
void navigate(const WebView& view, std::string_view address);

// Runs the message loop until the window is closed or destroyed.
void run(const WebView& view);

// Runs code that the loop calls outside the page functions (a timer, a
// watch) under the handlers' rule: a WebViewError ends the process
// abnormally, after its diagnostic.
void run_as_handler(const std::function<void()>& body) noexcept;

// Runs the one message loop of all views until one of them is closed or a
// stop signal (SIGTERM, SIGINT) arrives; views may come and go meanwhile.
void run_every_view();

// Prints the failure on the error stream in one line.
void print_failure(const WebViewError& error);

}  // namespace velune
