// The page's "Website data..." dialog: what its calls (websiteData,
// forgetWebsiteData) are answered with.
#pragma once

#include <string>

#include "host/website_data_forgetting.h"

namespace velune {

// {"sites":[{"site":..., "bytes":..., "kinds":["cookies", ...]}, ...]}, or
// {"reason":...} when they could not be listed.
std::string website_data_page_text(const WebsiteDataListing& listing);

// {"outcome":"forgotten","pictures":[address, ...]}, or
// {"outcome":"refused","reason":...}.
std::string forgetting_page_text(const Forgetting& forgetting);

}  // namespace velune
