// The sites' data in an engine's website-data manager: listed, and
// forgotten. Internal to the GTK backend of the web-view layer.
#pragma once

#include <webkit2/webkit2.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace velune::webview {

struct SiteData {
  std::string site;
  std::uint64_t bytes = 0;
  unsigned kinds = 0;  // WEBVIEW_SITE_DATA_* bits
};

// Calls done on the loop's thread with the sites, or with the engine's
// words when it could not list them.
void list_sites(
    WebKitWebsiteDataManager* manager,
    std::function<void(std::vector<SiteData> sites, std::optional<std::string> error)> done);

// Removes every kind of data of the site (of all sites when nothing), then
// calls done with nothing, or with the engine's words.
void forget_sites(WebKitWebsiteDataManager* manager, std::optional<std::string> site,
                  std::function<void(std::optional<std::string> error)> done);

}  // namespace velune::webview
