// A picture of a web view, scaled, as PNG bytes. Internal to the GTK
// backend of the web-view layer.
#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <optional>
#include <string>

namespace velune::webview {

// Takes the visible part of the view's page, scales it to width x height
// (with the image kept smooth, as a reduced picture should be) and calls
// done with its PNG bytes on the loop's thread; nothing when the engine
// could not take it.
void take_snapshot(WebKitWebView* view, int width, int height,
                   std::function<void(std::optional<std::string> png)> done);

}  // namespace velune::webview
