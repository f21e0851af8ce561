/*
 * Turns the status codes of the C web-view layer into exceptions and its C callbacks into
 * std::function calls. Calls going down pass their text through c_text and their status through
 * check_status, which throw WebViewError. Calls coming back enter through extern "C" trampolines,
 * which cast the context pointer to the std::function it points to and run it under run_handler,
 * so a failure there ends the process. WebViewInstance owns both the layer's handle and those
 * functions, so a pointer given to the layer stays good for as long as the view lives.
 */
#include "host/web_view_handle.h"

#include <cstdlib>
#include <iostream>
#include <vector>

#include "host/process_exit.h"
#include "text/utf8.h"
#include "webview/webview.h"

namespace velune {

namespace {

// WEBVIEW_ERROR_OK has no case because check_status throws for other statuses only; a code not
// listed here still shows by its number in describe's line.
std::string_view status_name(int status) {
  switch (status) {
    case WEBVIEW_ERROR_MISSING_DEPENDENCY:
      return "missing dependency";
    case WEBVIEW_ERROR_CANCELED:
      return "cancelled";
    case WEBVIEW_ERROR_INVALID_STATE:
      return "invalid state";
    case WEBVIEW_ERROR_INVALID_ARGUMENT:
      return "invalid argument";
    case WEBVIEW_ERROR_UNSPECIFIED:
      return "unspecified";
    case WEBVIEW_ERROR_DUPLICATE:
      return "duplicate";
    case WEBVIEW_ERROR_NOT_FOUND:
      return "not found";
    default:
      return "unknown status";
  }
}

// Only the value that belongs to the kind is printed: a NUL at byte 3 of a title gives "velune:
// web-view error in webview_set_title: text holds U+0000 at byte 3", and the status is left out.
std::string describe(WebViewError::Kind kind, const std::string& operation, int status,
                     std::size_t nul_position) {
  std::string line = "velune: web-view error in " + operation + ": ";
  if (kind == WebViewError::Kind::nul_in_text) {
    line += "text holds U+0000 at byte " + std::to_string(nul_position);
  } else {
    line +=
        "library status " + std::to_string(status) + " (" + std::string(status_name(status)) + ")";
  }
  return line;
}

void check_status(const char* operation, webview_error_t status) {
  if (status != WEBVIEW_ERROR_OK) {
    throw WebViewError(WebViewError::Kind::library_status, operation, status, 0, {});
  }
}

// The text as a C string for the layer; a NUL would cut it short.
std::string c_text(const char* operation, std::string_view text) {
  // The position counts bytes from 0, so "ab", NUL, "c" reports 2. The error carries the whole
  // text, since the message names only the place. Callers keep the returned string in a local,
  // because the pointer from c_str() is good only while that string lives.
  if (const std::size_t nul = text.find('\0'); nul != std::string_view::npos) {
    throw WebViewError(WebViewError::Kind::nul_in_text, operation, 0, nul, std::string(text));
  }
  return std::string(text);
}

// std::abort unwinds nothing and runs no destructors, so no view is destroyed while the layer is
// still in the middle of calling into this program.
[[noreturn]] void abort_with(std::string_view line) {
  std::cerr << line << std::endl;
  std::abort();
}

// The layer calls handlers through C: no exception may cross back into it.
// A failed operation inside one ends the process at once.
template <typename Body>
void run_handler(std::string_view what, const Body& body) noexcept {
  try {
    body();
  } catch (const WebViewError& error) {
    // WebViewError is also a std::exception, so its catch has to come first. Its what() already
    // begins with "velune: ", and the general branch below would put that prefix on a second time.
    print_failure(error);
    std::abort();
  } catch (const std::exception& error) {
    abort_with("velune: " + std::string(what) + " failed: " + error.what());
  } catch (...) {
    abort_with("velune: " + std::string(what) + " failed");
  }
}

// The context is the BindingHandler that bind_with registered, still owned by the view.
extern "C" void call_handler(const char* id, const char* request, void* context) noexcept {
  run_handler("a page function", [&] {
    // The null tests come first, so that the UTF-8 check is never given a null pointer. abort_with
    // does not return, so the handler sees valid text only. BindingCall holds strings of its own,
    // and a handler may therefore keep the id and answer after this call has returned.
    if (id == nullptr || request == nullptr || !is_valid_utf8(id) || !is_valid_utf8(request)) {
      abort_with("velune: a call from the page is not valid UTF-8");
    }
    (*static_cast<BindingHandler*>(context))(BindingCall{id, request});
  });
}

// Kinds this program does not know are left alone, as the layer asks.
extern "C" void call_failure_handler(webview_t, webview_failure_t kind, void* context) noexcept {
  // A web process that lost the display first ends, and its page fails to
  // load, before this program hears of the loss itself.
  platform::end_run_if_display_lost();
  PageFailure failure = PageFailure::page_process_gone;
  switch (kind) {
    case WEBVIEW_FAILURE_PAGE_PROCESS_GONE:
      failure = PageFailure::page_process_gone;
      break;
    case WEBVIEW_FAILURE_LOAD_FAILED:
      failure = PageFailure::load_failed;
      break;
    case WEBVIEW_FAILURE_PAGE_MEMORY_EXCEEDED:
      failure = PageFailure::memory_exceeded;
      break;
    default:
      return;  // a kind this program does not know yet
  }
  run_handler("handling a failed page",
              [&] { (*static_cast<PageFailureHandler*>(context))(failure); });
}

// Why no window could be made, in the words a user can act on: nearly
// always there is no display to show it on.
std::string no_window_reason() {
  // An empty DISPLAY is treated like a missing one, so the message does not quote an empty name.
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || *display == '\0') {
    return "no display to show a window on (DISPLAY is not set)";
  }
  return std::string("no window could be shown on the display \"") + display +
         "\" (it cannot be opened, or WebKitGTK cannot start)";
}

}  // namespace

// The base class is initialised before the members, so describe reads the operation's name before
// it is moved from. Keep the message in the base initialiser: built later from the parameter, it
// could find the name empty.
WebViewError::WebViewError(Kind error_kind, std::string operation_name, int error_status,
                           std::size_t position, std::string error_text)
    : std::runtime_error(describe(error_kind, operation_name, error_status, position)),
      kind(error_kind),
      operation(std::move(operation_name)),
      status(error_status),
      nul_position(position),
      text(std::move(error_text)) {}

struct WebViewInstance {
  WebViewInstance() = default;
  WebViewInstance(const WebViewInstance&) = delete;
  WebViewInstance& operator=(const WebViewInstance&) = delete;
  // The destructor's body runs before the members are destroyed, so the handlers still exist if
  // the layer calls one while the view is being torn down.
  ~WebViewInstance() {
    // The statuses at the end are of no use to anyone.
    if (handle != nullptr) {
      webview_terminate(handle);
      webview_destroy(handle);
    }
  }

  // Null until made_web_view sets it, and still null when no view could be made; the destructor
  // then leaves the layer alone.
  webview_t handle = nullptr;
  // The layer holds plain pointers to these, so they must not move.
  std::vector<std::unique_ptr<BindingHandler>> handlers;
  std::unique_ptr<PageFailureHandler> failure_handler;
  // Grows by one with each picture asked for. When the vector reallocates, only the unique_ptrs
  // move; the functions they point to, whose addresses the layer holds, stay where they are.
  std::vector<std::unique_ptr<SnapshotHandler>> snapshot_handlers;
};

namespace {

extern "C" void call_snapshot_handler(webview_t, const unsigned char* data, unsigned long size,
                                      void* context) noexcept {
  run_handler("handling a picture of a page", [&] {
    auto& taken = *static_cast<SnapshotHandler*>(context);
    if (data == nullptr) {
      taken(std::nullopt);
    } else {
      // The size is passed on because PNG data holds zero bytes, at which a C string would end.
      // The bytes are copied, so the handler may keep them.
      taken(std::string(reinterpret_cast<const char*>(data), size));
    }
    // Each handler serves one picture; it is let go with its view.
  });
}

// A new instance made by `make`, set up as every view of the program is.
WebView made_web_view(webview_t handle) {
  // The instance takes the handle before anything here can throw, so its destructor is what
  // releases it on every way out.
  auto view = std::make_shared<WebViewInstance>();
  view->handle = handle;
  if (view->handle == nullptr) throw StartError(no_window_reason());
  // Without a GPU the engine's compositing runs on a software rasteriser, at
  // two to three times the CPU of painting in software. Nothing has loaded yet, so
  // the call cannot fail.
  if (platform::rendering() == platform::Rendering::software) {
    webview_set_gpu_compositing(view->handle, 0);
  }
  return view;
}

}  // namespace

WebView create_web_view() {
  return made_web_view(webview_create(1, nullptr));
}

WebView create_offscreen_web_view(int width, int height) {
  return made_web_view(webview_create_offscreen(0, width, height));
}

void take_snapshot(const WebView& view, int width, int height, SnapshotHandler taken) {
  auto slot = std::make_unique<SnapshotHandler>(std::move(taken));
  // The slot is stored only once the layer has accepted the request. On a bad status the throw
  // frees it and the handler is dropped uncalled.
  check_status("webview_take_snapshot", webview_take_snapshot(view->handle, width, height,
                                                              &call_snapshot_handler, slot.get()));
  view->snapshot_handlers.push_back(std::move(slot));
}

std::string current_address(const WebView& view) {
  const char* address = webview_get_uri(view->handle);
  // A std::string must not be built from a null pointer, hence the test.
  return address != nullptr ? address : "";
}

std::string last_load_failure(const WebView& view) {
  return webview_get_failure_reason(view->handle);
}

void stop_running(const WebView& view) {
  check_status("webview_terminate", webview_terminate(view->handle));
}

platform::NativeWindow native_window(const WebView& view) {
  // Only the layer's handle is tested for null here; the shared handle itself must hold an
  // instance.
  return view->handle != nullptr ? webview_get_window(view->handle) : nullptr;
}

void* browser_controller(const WebView& view) {
  return view->handle != nullptr ? webview_get_native_handle(
                                       view->handle, WEBVIEW_NATIVE_HANDLE_KIND_BROWSER_CONTROLLER)
                                 : nullptr;
}

void set_base_colour(const WebView& view, Colour colour) {
  check_status("webview_set_base_color",
               webview_set_base_color(view->handle, colour.red, colour.green, colour.blue));
}

void confine_page(const WebView& view) {
  check_status("webview_confine_page", webview_confine_page(view->handle));
}

void refuse_downloads(const WebView& view) {
  check_status("webview_refuse_downloads", webview_refuse_downloads(view->handle));
}

void set_size(const WebView& view, int width, int height) {
  check_status("webview_set_size",
               webview_set_size(view->handle, width, height, WEBVIEW_HINT_NONE));
}

// Uses the same layer function as set_size, with only the hint differing, so a failure of either
// is reported as webview_set_size.
void set_minimum_size(const WebView& view, int width, int height) {
  check_status("webview_set_size", webview_set_size(view->handle, width, height, WEBVIEW_HINT_MIN));
}

void host_views(const WebView& host) {
  check_status("webview_host_views", webview_host_views(host->handle));
}

void show_inside(const WebView& view, const WebView& host, platform::Area area) {
  check_status("webview_show_inside", webview_show_inside(view->handle, host->handle, area.x,
                                                          area.y, area.width, area.height));
}

void set_opacity(const WebView& view, double opacity) {
  check_status("webview_set_opacity", webview_set_opacity(view->handle, opacity));
}

void set_title(const WebView& view, std::string_view title) {
  const std::string text = c_text("webview_set_title", title);
  check_status("webview_set_title", webview_set_title(view->handle, text.c_str()));
}

void follow_page_title(const WebView& view) {
  check_status("webview_follow_page_title", webview_follow_page_title(view->handle));
}

void set_muted(const WebView& view, bool muted) {
  check_status("webview_set_muted", webview_set_muted(view->handle, muted ? 1 : 0));
}

void set_drawing(const WebView& view, bool drawing) {
  check_status("webview_set_drawing", webview_set_drawing(view->handle, drawing ? 1 : 0));
}

void set_zoom(const WebView& view, int percent) {
  // Dividing by 100.0 keeps the fraction: 75 gives 0.75, where whole-number division would give 0.
  check_status("webview_set_zoom", webview_set_zoom(view->handle, percent / 100.0));
}

void set_zoom_factor(const WebView& view, double factor) {
  check_status("webview_set_zoom", webview_set_zoom(view->handle, factor));
}

void kill_page_process(const WebView& view) {
  check_status("webview_kill_page_process", webview_kill_page_process(view->handle));
}

void on_page_failure(const WebView& view, PageFailureHandler handler) {
  auto slot = std::make_unique<PageFailureHandler>(std::move(handler));
  check_status("webview_set_failure_handler",
               webview_set_failure_handler(view->handle, &call_failure_handler, slot.get()));
  // The earlier handler is freed only here, after the layer has been given the new one; if the
  // layer refuses, the earlier one stays. This frees the earlier function at once, so a failure
  // handler must not replace itself while it runs.
  view->failure_handler = std::move(slot);
}

namespace {

using BindOperation = webview_error_t (*)(webview_t, const char*, webview_bind_fn, void*);

// Shared by bind_function and bind_notice, which differ only in the layer function passed in; its
// name goes along so that an error tells which of them failed.
void bind_with(const char* operation, BindOperation bind, const WebView& view,
               std::string_view name, BindingHandler handler) {
  const std::string text = c_text(operation, name);
  auto slot = std::make_unique<BindingHandler>(std::move(handler));
  check_status(operation, bind(view->handle, text.c_str(), &call_handler, slot.get()));
  // Handlers are only ever added, and they stay until the view goes.
  view->handlers.push_back(std::move(slot));
}

}  // namespace

void bind_function(const WebView& view, std::string_view name, BindingHandler handler) {
  bind_with("webview_bind", &webview_bind, view, name, std::move(handler));
}

void bind_notice(const WebView& view, std::string_view name, BindingHandler handler) {
  bind_with("webview_bind_notice", &webview_bind_notice, view, name, std::move(handler));
}

// Both texts are checked before the layer is called, so a NUL in the result sends no answer at
// all. The 0 marks the call as succeeded, which resolves the page's promise.
void reply(const WebView& view, std::string_view id, std::string_view json_result) {
  const std::string id_text = c_text("webview_return", id);
  const std::string result_text = c_text("webview_return", json_result);
  check_status("webview_return",
               webview_return(view->handle, id_text.c_str(), 0, result_text.c_str()));
}

// Both parts go into the script as code, unescaped: "show" and {"a":1} become
// window.show({"a":1}), and an empty json calls it without arguments. A NUL is reported by its
// place in the whole script, so one at the start of that json would be at byte 12.
void call_page_function(const WebView& view, std::string_view function, std::string_view json) {
  std::string script = "window.";
  script += function;
  script += '(';
  script += json;
  script += ')';
  const std::string text = c_text("webview_eval", script);
  check_status("webview_eval", webview_eval(view->handle, text.c_str()));
}

// The layer runs the script at the start of each page loaded from then on, so add it before
// navigate for the first page to have it.
void add_startup_script(const WebView& view, std::string_view script) {
  const std::string text = c_text("webview_init", script);
  check_status("webview_init", webview_init(view->handle, text.c_str()));
}

void navigate(const WebView& view, std::string_view address) {
  const std::string text = c_text("webview_navigate", address);
  check_status("webview_navigate", webview_navigate(view->handle, text.c_str()));
}

// Blocks while the loop runs. The view is taken by reference, so the caller's handle has to last
// until this returns.
void run(const WebView& view) {
  check_status("webview_run", webview_run(view->handle));
}

// An empty function ends the process too: calling it throws std::bad_function_call, which
// run_handler reports before aborting.
void run_as_handler(const std::function<void()>& body) noexcept {
  run_handler("a callback of the loop", body);
}

void run_every_view() {
  check_status("webview_run_all", webview_run_all());
}

void print_failure(const WebViewError& error) {
  std::cerr << error.what() << std::endl;
}

}  // namespace velune
