// The sites' website data of the screen saver's store (see website_data.h):
// listed with their sizes, and forgotten, with the pictures of their pages.
//
// Forgetting waits for no live run: while another run of the program uses
// the store, it is refused with the reason. Such a run's engine holds the
// site's cookies and storage in memory and writes them again as its pages
// refresh them (a sign-in that renews its cookie), so what was forgotten
// would come back from it; once it has ended nothing does.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace velune {

struct SiteWebsiteData {
  std::string site;
  std::uint64_t bytes = 0;  // the cache's, as the engine counts it, and the cookies'
  unsigned kinds = 0;       // WEBVIEW_SITE_DATA_* bits
};

struct WebsiteDataListing {
  std::vector<SiteWebsiteData> sites;  // by name
  std::optional<std::string> problem;  // why they could not be listed
};

struct Forgetting {
  std::optional<std::string> problem;  // why nothing was forgotten
  std::vector<std::string> pictures;   // the addresses whose pictures went
  // Without a display the engine cannot remove data: only the cookies (the
  // sign-ins, from the shared cookie file) and the pictures went.
  bool cookies_only = false;
};

// Why forgetting must wait now (another live run uses the store), or
// nothing. The runs of this process do not count.
std::optional<std::string> website_data_in_use();

// The addresses of the pages the settings name (the user's and the
// organisation's sources, the rotation's pages), whose pictures go with
// their sites.
std::vector<std::string> listed_page_addresses();

// Lists the sites of the store chosen by keep_website_data; done hears
// them on the loop's thread.
void list_website_data(std::function<void(WebsiteDataListing)> done);

// Forgets all that the site keeps (every site's when nothing), refused
// while another run uses the store: through the engine, then from the
// shared cookie file, and the pictures of the addresses that belong to it.
// Without a display, only from the shared cookie file, and the pictures.
// done hears how it went on the loop's thread.
void forget_website_data(const std::optional<std::string>& site, std::vector<std::string> addresses,
                         std::function<void(Forgetting)> done);

}  // namespace velune
