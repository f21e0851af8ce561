#include "forget_mode/forget_mode.h"

#include <algorithm>
#include <iostream>

#include "host/website_data.h"
#include "host/website_data_forgetting.h"
#include "webview/webview.h"

namespace velune {

namespace {

// Runs the loop until done() is true.
template <typename Done>
void wait_until(Done done) {
  while (!done()) webview_iterate(1);
}

// Whether the store keeps anything for the site, and why it cannot be told.
std::optional<std::string> site_keeps_nothing(const std::string& site) {
  bool listed = false;
  WebsiteDataListing listing;
  list_website_data([&](WebsiteDataListing found) {
    listing = std::move(found);
    listed = true;
  });
  wait_until([&] { return listed; });
  if (listing.problem) return "the website data cannot be read: " + *listing.problem;
  const bool kept = std::ranges::any_of(
      listing.sites, [&site](const SiteWebsiteData& each) { return each.site == site; });
  if (!kept) return "no website data is kept for " + site;
  return std::nullopt;
}

int forget(const std::optional<std::string>& site) {
  if (const auto busy = website_data_in_use()) {
    std::cerr << "velune: nothing was forgotten: " << *busy << '\n';
    return 1;
  }
  keep_website_data();
  if (site) {
    if (const auto nothing = site_keeps_nothing(*site)) {
      std::cerr << "velune: " << *nothing << '\n';
      return 1;
    }
  }
  bool finished = false;
  Forgetting result;
  forget_website_data(site, listed_page_addresses(), [&](Forgetting forgetting) {
    result = std::move(forgetting);
    finished = true;
  });
  wait_until([&] { return finished; });
  if (result.problem) {
    std::cerr << "velune: " << *result.problem << '\n';
    return 1;
  }
  if (result.cookies_only) {
    std::cerr << "velune: without a display only the cookies (sign-ins) and the pictures were "
                 "forgotten; local storage, IndexedDB and the cache need a display\n";
  }
  return 0;
}

}  // namespace

int run_forget_mode(const std::optional<std::string>& site) {
  const int status = forget(site);
  // The removals the engine made in this run's copy of the cookie file
  // are carried as the run ends, and the copy removed.
  finish_website_data();
  return status;
}

}  // namespace velune
