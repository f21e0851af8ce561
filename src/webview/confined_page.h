// What a screen saver's page may not do beyond its window. Internal to the
// GTK backend of the web-view layer.
#pragma once

#include <webkit2/webkit2.h>

namespace velune::webview {

// From now on the view's pages cannot print, open script dialogs (an alert
// is dismissed, a confirm answered false, a prompt answered with null),
// download anything, lock the pointer, or show a context menu.
void confine_page(WebKitWebView* view);

// From now on nothing the view's pages do downloads a file: a response the
// view cannot show is not opened, and a download that starts otherwise is
// cancelled before it writes anything.
void refuse_downloads(WebKitWebView* view);

}  // namespace velune::webview
