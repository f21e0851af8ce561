// A small program on the web-view layer, the platform layer and the
// web-view handle, for the end-to-end tests of those three. It sets a window up in the
// program's order, as the options say, and binds page functions that report
// on the standard output:
//
//   report(...)   prints "report <request>"; no answer
//   echo(...)     answers with its request (the JSON array of arguments)
//   answer(name)  answers with the named value of kCraftedReplies
//   silent(...)   never answers
//   ready()       makes the window opaque and moves the keyboard focus in
//   quit()        ends the process at once with status 0
//   go(address)   navigates to the address
//   call(f, json) runs "window.<f>(<json>)" in the page
//   title(text)   sets the window title; a text with U+0000 aborts
//   bindLater()   binds late() (answering "late answer") and answers true
//   gate()        answers false until the process has had SIGUSR2, then true
//
// Options, applied in this order, through the same platform calls the modes
// make: --alpha=N --place=X,Y,W,H[,top] --size=W,H --title=TEXT --cover (the
// primary monitor) --parent=ID (embedded; 0 leaves the window as it is)
// --init=FILE --page=FILE | --url=ADDRESS | --big-page=BYTES, and
// --nul-in=title|bind|init|eval|navigate to pass a text holding U+0000,
// --pause-before-run=MS to wait (printing "pausing before the run") before
// the loop starts.
// When the loop ends it prints "run returned" and exits with status 0.
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "host/process_exit.h"
#include "host/web_view_handle.h"
#include "layers/crafted_replies.h"
#include "platform/window_services.h"
#include "text/data_address.h"

namespace {

using namespace velune;

// Set by SIGUSR2 (WebKit keeps SIGUSR1 for its garbage collector): the
// test lets the page go on.
volatile std::sig_atomic_t g_gate_open = 0;

extern "C" void open_gate(int) {
  g_gate_open = 1;
}

struct Options {
  std::optional<int> alpha;
  std::vector<int> place;
  bool place_top = false;
  std::vector<int> size;
  std::optional<std::string> title;
  bool cover = false;
  std::optional<std::int64_t> parent;
  std::optional<std::string> init_file;
  std::optional<std::string> page_file;
  std::optional<std::string> url;
  std::optional<std::size_t> big_page;
  std::optional<std::string> nul_in;
  std::optional<int> pause_before_run;
};

std::vector<int> numbers(std::string_view text, bool* top) {
  std::vector<int> values;
  std::stringstream stream{std::string(text)};
  std::string item;
  while (std::getline(stream, item, ',')) {
    if (item == "top") {
      *top = true;
    } else {
      values.push_back(std::stoi(item));
    }
  }
  return values;
}

Options parse_options(int argc, char** argv) {
  Options options;
  bool ignored = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    const auto equals = argument.find('=');
    const std::string_view key = argument.substr(0, equals);
    const std::string value(equals == std::string_view::npos ? "" : argument.substr(equals + 1));
    if (key == "--alpha") options.alpha = std::stoi(value);
    if (key == "--place") options.place = numbers(value, &options.place_top);
    if (key == "--size") options.size = numbers(value, &ignored);
    if (key == "--title") options.title = value;
    if (key == "--cover") options.cover = true;
    if (key == "--parent") options.parent = std::stoll(value);
    if (key == "--init") options.init_file = value;
    if (key == "--page") options.page_file = value;
    if (key == "--url") options.url = value;
    if (key == "--big-page") options.big_page = std::stoul(value);
    if (key == "--nul-in") options.nul_in = value;
    if (key == "--pause-before-run") options.pause_before_run = std::stoi(value);
  }
  return options;
}

std::string read_file(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// A page of about `bytes` bytes that reports its own length once loaded.
std::string big_page(std::size_t bytes) {
  std::string page =
      "<!doctype html><html><body style='background:#204080'><script>"
      "addEventListener('load', function () {"
      "  report('big', document.documentElement.outerHTML.length); });</script><!--";
  // Characters that all need percent-encoding, as in a real page.
  while (page.size() + 4 < bytes) page += "<>{} \"'\n";
  page += "--></body></html>";
  return page;
}

std::string first_text_argument(std::string_view request) {
  // The page sends simple texts here: ["..."]; enough for a probe.
  const auto open = request.find('"');
  const auto close = request.rfind('"');
  if (open == std::string_view::npos || close <= open) return {};
  return std::string(request.substr(open + 1, close - open - 1));
}

void print_line(std::string_view line) {
  std::cout << line << std::endl;
}

void bind_probe_functions(const WebView& view) {
  bind_function(view, "report",
                [](const BindingCall& call) { print_line("report " + call.request); });
  bind_function(view, "echo",
                [&view](const BindingCall& call) { reply(view, call.id, call.request); });
  bind_function(view, "answer", [&view](const BindingCall& call) {
    const std::string name = first_text_argument(call.request);
    for (const e2e::CraftedReply& crafted : e2e::kCraftedReplies) {
      if (name == crafted.name) return reply(view, call.id, crafted.json);
    }
    reply(view, call.id, "null");
  });
  bind_function(view, "silent",
                [](const BindingCall& call) { print_line("silent " + call.request); });
  bind_function(view, "ready", [&view](const BindingCall&) {
    platform::set_window_alpha(native_window(view), 255);
    platform::give_keyboard_to(browser_controller(view));
    print_line("ready");
  });
  bind_function(view, "quit", [](const BindingCall&) { quit_process_now(); });
  bind_function(view, "go", [&view](const BindingCall& call) {
    navigate(view, first_text_argument(call.request));
  });
  bind_function(view, "call", [&view](const BindingCall&) {
    call_page_function(view, "receive", R"({"from":"native","list":[1,2,3]})");
  });
  bind_function(view, "bindLater", [&view](const BindingCall& call) {
    bind_function(view, "late", [&view](const BindingCall& late_call) {
      reply(view, late_call.id, R"("late answer")");
    });
    reply(view, call.id, "true");
  });
  bind_function(view, "gate", [&view](const BindingCall& call) {
    reply(view, call.id, g_gate_open != 0 ? "true" : "false");
  });
  bind_function(view, "title", [&view](const BindingCall& call) {
    std::string title = first_text_argument(call.request);
    if (title == "with-nul") title = std::string("ab\0cd", 5);
    set_title(view, title);
    print_line("title set");
  });
}

std::string with_nul(std::string text) {
  text.insert(text.size() / 2, 1, '\0');
  return text;
}

void run_probe(const Options& options) {
  const WebView view = create_web_view();
  const platform::NativeWindow window = native_window(view);
  const platform::Area screen = platform::primary_monitor();
  print_line("screen " + std::to_string(screen.width) + " " + std::to_string(screen.height) +
             " dpi " + std::to_string(platform::system_dpi()));
  const auto nul_if = [&options](std::string_view where, std::string text) {
    return options.nul_in == where ? with_nul(std::move(text)) : text;
  };

  if (options.alpha) platform::set_window_alpha(window, static_cast<std::uint8_t>(*options.alpha));
  if (options.place.size() == 4) {
    platform::place_window(window,
                           {options.place[0], options.place[1], options.place[2], options.place[3]},
                           options.place_top);
  }
  if (options.size.size() == 2) set_size(view, options.size[0], options.size[1]);
  set_title(view, nul_if("title", options.title.value_or("Velune Probe")));

  if (options.cover) platform::cover_monitor(window, screen);
  // A parent of 0 leaves the window as it is (the layer is tested alone).
  if (options.parent && *options.parent != 0) platform::embed_into(window, *options.parent);

  if (options.nul_in == "bind") bind_function(view, with_nul("named"), [](const BindingCall&) {});
  bind_probe_functions(view);
  if (options.init_file) add_startup_script(view, nul_if("init", read_file(*options.init_file)));
  if (options.nul_in == "eval") call_page_function(view, "receive", with_nul("{}"));

  if (options.page_file)
    navigate(view, nul_if("navigate", data_address(read_file(*options.page_file))));
  if (options.url) navigate(view, nul_if("navigate", *options.url));
  if (options.big_page) {
    const std::string address = data_address(big_page(*options.big_page));
    print_line("address bytes " + std::to_string(address.size()));
    navigate(view, address);
  }

  if (options.pause_before_run) {
    print_line("pausing before the run");
    std::this_thread::sleep_for(std::chrono::milliseconds(*options.pause_before_run));
  }
  run(view);
  print_line("run returned");
}

}  // namespace

int main(int argc, char** argv) {
  std::signal(SIGUSR2, &open_gate);
  // The X11 backend wherever an X display is named (the probe embeds too).
  platform::choose_display_backend(platform::WindowUse::ordinary);
  try {
    run_probe(parse_options(argc, argv));
  } catch (const WebViewError& error) {
    print_failure(error);
    return kFatalExitStatus;
  } catch (const StartError& error) {
    std::cerr << "velune: " << error.what() << std::endl;
    return kFatalExitStatus;
  }
  return EXIT_SUCCESS;
}
