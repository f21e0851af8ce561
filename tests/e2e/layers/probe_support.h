// Running webview_probe (the layers and the web-view handle in a small program)
// with pages of the test's own.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "harness/display_test.h"

#ifndef VELUNE_PROBE
#error "VELUNE_PROBE must name the webview_probe program"
#endif

namespace velune::e2e {

inline constexpr const char* kProbeTitle = "Velune Probe";

// Colours of the test pages and backdrops, chosen apart from anything GTK
// or X draws by itself.
inline constexpr Rgb kPageRed{0xC0, 0x30, 0x30};
inline constexpr Rgb kBackdropOlive{0x80, 0x80, 0x00};
inline constexpr unsigned long kBackdropOlivePixel = 0x808000;
inline constexpr Rgb kParentGreen{0x20, 0x60, 0x20};
inline constexpr unsigned long kParentGreenPixel = 0x206020;

// Calls ready() once the test has sent SIGUSR2 (the probe's gate).
inline constexpr const char* kReadyOnGate =
    "(function wait() { gate().then(function (open) {"
    " if (open) ready(); else setTimeout(wait, 50); }); })();\n";

// Reports "painted" once the page has been drawn twice.
inline constexpr const char* kReportPainted =
    "requestAnimationFrame(function () { requestAnimationFrame(function () {"
    " report('painted'); }); });\n";

// A page filling the window with one colour, running the script.
inline std::string probe_page(const std::string& script, const std::string& colour = "#c03030") {
  return "<!doctype html><html><head><meta charset='utf-8'><style>html, body { margin: 0; "
         "height: 100%; overflow: hidden; background: " +
         colour + "; }</style></head><body><script>\n" + script + "</script></body></html>";
}

class ProbeTest : public DisplayTest {
 protected:
  // Starts the probe with the options; `page`, when given, becomes --page.
  Process& start_probe(std::vector<std::string> options, const std::string& page = {},
                       std::map<std::string, std::string> environment = {}) {
    if (!page.empty()) options.push_back("--page=" + files.write("page.html", page).string());
    probe = std::make_unique<Process>(
        ProcessSpec{VELUNE_PROBE, std::move(options), std::move(environment)});
    return *probe;
  }

  // "report " + the JSON array of the page's arguments, as the probe prints.
  bool wait_for_report(const std::string& json_arguments, milliseconds timeout = kStartupTimeout) {
    return probe->wait_for_output("report " + json_arguments + "\n", timeout);
  }

  std::optional<WindowInfo> wait_for_probe_window() {
    return x->wait_for_window(titled(kProbeTitle));
  }

  // Output and error of the probe, for failure messages.
  std::string probe_log() const {
    return "--- stdout\n" + probe->standard_output() + "--- stderr\n" + probe->standard_error();
  }

  TempDir files{"velune-probe-files"};
  std::unique_ptr<Process> probe;
};

}  // namespace velune::e2e
