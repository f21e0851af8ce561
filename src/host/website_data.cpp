#include "host/website_data.h"

#include <chrono>
#include <iostream>
#include <string>

#include "cookie_store/engine_stores.h"
#include "host/web_view_handle.h"
#include "settings/private_folder.h"
#include "settings/settings_folder.h"
#include "text/utf8.h"
#include "webview/webview.h"

namespace velune {

namespace {

// Why the folders cannot serve, or nothing when both are ready.
std::optional<std::string> prepare(const std::optional<WebsiteDataFolders>& folders) {
  // This test has to come first, as the lines below read through the optional.
  if (!folders) return "no home folder to keep it in";
  for (const auto& folder : {folders->data, folders->cache}) {
    if (!is_valid_utf8(folder.string())) return folder.string() + " is not a UTF-8 name";
  }
  if (auto problem = make_private_folder(folders->data)) return problem;
  return make_private_folder(folders->cache);
}

void choose_store(const char* data_folder, const char* cache_folder) {
  if (const webview_error_t status = webview_set_data_folders(data_folder, cache_folder);
      status != WEBVIEW_ERROR_OK) {
    throw WebViewError(WebViewError::Kind::library_status, "webview_set_data_folders", status, 0,
                       {});
  }
}

}  // namespace

void keep_website_data() {
  const std::optional<WebsiteDataFolders> folders = website_data_folders();
  if (const auto problem = prepare(folders)) {
    std::cerr << "velune: website data (sign-ins) is kept for this run only: " << *problem << '\n';
    keep_website_data_in_memory();
    return;
  }
  // Runs that start at once would race to make it (see engine_stores.h).
  make_hsts_store(folders->cache / kHstsStoreName,
                  CookieClock::now() + std::chrono::milliseconds{200});
  choose_store(folders->data.c_str(), folders->cache.c_str());
}

void keep_website_data_in_memory() {
  // Null for both folders asks the layer for a store in memory.
  choose_store(nullptr, nullptr);
}

void finish_website_data() {
  // Nothing is left to do when it fails.
  webview_finish_website_data();
}

void limit_page_memory(unsigned megabytes) {
  // Needs nothing but the number: it cannot fail.
  webview_set_page_memory_limit(megabytes);
}

}  // namespace velune
