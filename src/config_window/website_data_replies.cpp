#include "config_window/website_data_replies.h"

#include <utility>

#include "text/escape.h"
#include "webview/webview.h"

namespace velune {

namespace {

constexpr std::pair<unsigned, const char*> kKindNames[] = {
    {WEBVIEW_SITE_DATA_COOKIES, "cookies"},     {WEBVIEW_SITE_DATA_LOCAL_STORAGE, "local_storage"},
    {WEBVIEW_SITE_DATA_INDEXEDDB, "indexeddb"}, {WEBVIEW_SITE_DATA_CACHE, "cache"},
    {WEBVIEW_SITE_DATA_OTHER, "other"},
};

std::string kinds_text(unsigned kinds) {
  std::string text = "[";
  for (const auto& [bit, name] : kKindNames) {
    if ((kinds & bit) == 0) continue;
    if (text.size() > 1) text += ',';
    text += json_string(name);
  }
  return text + "]";
}

}  // namespace

std::string website_data_page_text(const WebsiteDataListing& listing) {
  if (listing.problem) return "{\"reason\":" + json_string(*listing.problem) + "}";
  std::string text = "{\"sites\":[";
  for (const SiteWebsiteData& site : listing.sites) {
    if (text.back() != '[') text += ',';
    text += "{\"site\":" + json_string(site.site) + ",\"bytes\":" + std::to_string(site.bytes) +
            ",\"kinds\":" + kinds_text(site.kinds) + "}";
  }
  return text + "]}";
}

std::string forgetting_page_text(const Forgetting& forgetting) {
  if (forgetting.problem) {
    return "{\"outcome\":\"refused\",\"reason\":" + json_string(*forgetting.problem) + "}";
  }
  std::string text = "{\"outcome\":\"forgotten\",\"pictures\":[";
  for (const std::string& address : forgetting.pictures) {
    if (text.back() != '[') text += ',';
    text += json_string(address);
  }
  return text + "]}";
}

}  // namespace velune
