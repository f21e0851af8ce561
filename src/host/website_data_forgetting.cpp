/*
 * Lists and forgets website data by joining what the engine reports with the shared cookie file
 * and the stored pictures. Each request puts its state on the heap and passes it through the
 * web-view library as a plain pointer; the callback takes ownership back and calls done.
 * Forgetting goes in a fixed order: refuse while another run is live, then the engine, then the
 * shared cookie file, then the pictures. A failure at one step leaves the later ones untouched.
 */
#include "host/website_data_forgetting.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>

#include "cookie_store/cookie_database.h"
#include "cookie_store/cookie_file.h"
#include "cookie_store/runs_folder.h"
#include "pictures/picture_rules.h"
#include "settings/effective_settings.h"
#include "settings/settings_folder.h"
#include "settings/website_sites.h"
#include "webview/webview.h"

namespace velune {

namespace {

// The shared cookie file and the runs' copies, as the web-view layer
// keeps them in the data folder.
constexpr const char* kSharedCookieFile = "cookies.sqlite";
constexpr const char* kRunsCopies = "cookies-of-runs";
// How long the shared cookie file may stay locked by a run's carry.
constexpr std::chrono::seconds kCookieFileBound{3};

std::optional<std::filesystem::path> shared_cookie_file() {
  const auto folders = website_data_folders();
  if (!folders) return std::nullopt;
  return folders->data / kSharedCookieFile;
}

// The cookies' bytes of each host the shared file names; none when it
// cannot be read.
std::map<std::string, std::uint64_t> shared_cookie_bytes() {
  const auto file = shared_cookie_file();
  std::error_code error;
  // The error-code form does not throw; a file that cannot be looked up counts as absent.
  if (!file || !std::filesystem::exists(*file, error)) return {};
  try {
    CookieDeadline deadline;
    // Set before the database is opened, so the three seconds cover the opening as well as the
    // reading.
    deadline.set(CookieClock::now() + kCookieFileBound);
    CookieDatabase shared(*file, CookieDatabase::Access::read_only, deadline);
    return cookie_bytes_by_host(shared);
  } catch (const CookieStoreError&) {
    // A locked or damaged file costs only the cookie sizes: the listing goes on with the engine's
    // own byte counts.
    return {};
  }
}

// Removes the site's cookies from the shared file too: the engine removed
// them from this run's copy, which may not hold all of them (a copy holds
// what was read within its start's bound).
std::optional<std::string> forget_shared_cookies(const std::optional<std::string>& site) {
  const auto file = shared_cookie_file();
  std::error_code error;
  // Without a file there is nothing to remove, which counts as success, so the pictures are still
  // dealt with.
  if (!file || !std::filesystem::exists(*file, error)) return std::nullopt;
  try {
    CookieDeadline deadline;
    deadline.set(CookieClock::now() + kCookieFileBound);
    CookieDatabase shared(*file, CookieDatabase::Access::read_write, deadline);
    forget_cookies(shared, site);
    return std::nullopt;
  } catch (const CookieStoreError& failure) {
    return std::string("the cookie file cannot be changed: ") + failure.what();
  }
}

struct Listing {
  std::function<void(WebsiteDataListing)> done;
};

// Takes over the Listing that list_website_data released, so it is freed on both paths and must be
// handed in only once.
void on_listed(const webview_site_data_t* sites, unsigned long count, const char* error,
               void* arg) {
  std::unique_ptr<Listing> listing(static_cast<Listing*>(arg));
  WebsiteDataListing listed;
  if (error != nullptr) {
    listed.problem = error;
    listing->done(std::move(listed));
    return;
  }
  // Read once for the whole listing, so the file is not opened again for each site.
  const auto cookie_bytes = shared_cookie_bytes();
  for (unsigned long at = 0; at < count; ++at) {
    SiteWebsiteData site{sites[at].site, sites[at].bytes, sites[at].kinds};
    for (const auto& [host, bytes] : cookie_bytes) {
      // A site of 1000 bytes whose two hosts hold 200 and 50 bytes of cookies is listed with 1250.
      if (host_of_site(host, site.site)) site.bytes += bytes;
    }
    listed.sites.push_back(std::move(site));
  }
  std::ranges::sort(listed.sites, {}, &SiteWebsiteData::site);
  listing->done(std::move(listed));
}

// What a forget request carries to its callback. No site means every site; the addresses are only
// candidates, narrowed to the site's own before pictures go.
struct Forgetter {
  std::optional<std::string> site;
  std::vector<std::string> addresses;
  std::function<void(Forgetting)> done;
};

// What the engine has forgotten (or, without it, nothing) goes from the
// shared cookie file and the pictures too.
Forgetting forget_beside_engine(const Forgetter& forgetter) {
  Forgetting result;
  result.problem = forget_shared_cookies(forgetter.site);
  // Pictures stay when the cookies could not be removed, so a reported problem comes with an empty
  // picture list.
  if (result.problem) return result;
  if (const auto folder = pictures_folder()) {
    result.pictures =
        remove_pictures(*folder, addresses_of_site(forgetter.addresses, forgetter.site),
                        !forgetter.site.has_value());
  }
  return result;
}

void on_forgotten(const char* error, void* arg) {
  std::unique_ptr<Forgetter> forgetter(static_cast<Forgetter*>(arg));
  // When the engine fails, the shared cookies and the pictures are left as they are.
  if (error != nullptr) {
    forgetter->done({error, {}});
    return;
  }
  forgetter->done(forget_beside_engine(*forgetter));
}

}  // namespace

std::optional<std::string> website_data_in_use() {
  const auto folders = website_data_folders();
  std::error_code error;
  if (!folders || !std::filesystem::is_directory(folders->data / kRunsCopies, error)) {
    return std::nullopt;
  }
  // The dash ends the number: process 123 skips "123-1" as its own but not "1234-1".
  const std::string own = std::to_string(::getpid()) + "-";
  try {
    const RunsFolder runs(folders->data / kRunsCopies);
    for (const std::string& run : runs.live_runs()) {
      if (run.starts_with(own)) continue;
      const std::string process = run.substr(0, run.find('-'));
      return "another run of Velune (process " + process +
             ") uses the website data and would keep what it holds; forget it once that run "
             "has ended";
    }
  } catch (const CookieStoreError& failure) {
    // Runs that cannot be told count as a reason to refuse, since one of them might still write
    // its cookies back.
    return std::string("the runs of Velune cannot be told: ") + failure.what();
  }
  return std::nullopt;
}

// Joins the three lists in this order; an address named in two of them appears twice.
std::vector<std::string> listed_page_addresses() {
  const EffectiveSettings settings = load_effective_settings();
  std::vector<std::string> addresses;
  for (const Source& source : settings.config.custom_sources) addresses.push_back(source.uri);
  for (const Source& source : settings.organisation_sources) addresses.push_back(source.uri);
  for (const RotationPage& page : settings.rotation.pages) addresses.push_back(page.uri);
  return addresses;
}

void list_website_data(std::function<void(WebsiteDataListing)> done) {
  auto listing = std::make_unique<Listing>(Listing{std::move(done)});
  // The library gets a borrowed pointer while the unique_ptr still owns the object, so a refused
  // request frees it here. This relies on the callback not running after a refusal.
  if (webview_list_website_data(&on_listed, listing.get()) != WEBVIEW_ERROR_OK) {
    listing->done({{}, "no website data is kept (no folder for it)"});
    return;
  }
  listing.release();  // on_listed takes it back
}

void forget_website_data(const std::optional<std::string>& site, std::vector<std::string> addresses,
                         std::function<void(Forgetting)> done) {
  // Asked before anything is removed; here done is called before this function returns.
  if (auto busy = website_data_in_use()) {
    done({std::move(busy), {}});
    return;
  }
  auto forgetter =
      std::make_unique<Forgetter>(Forgetter{site, std::move(addresses), std::move(done)});
  // A null site asks the engine to forget every site.
  const webview_error_t status =
      webview_forget_website_data(site ? site->c_str() : nullptr, &on_forgotten, forgetter.get());
  // The engine cannot run, so the steps on_forgotten would take are done here at once. The mark
  // for cookies only is set even when those steps report a problem.
  if (status == WEBVIEW_ERROR_MISSING_DEPENDENCY) {
    Forgetting result = forget_beside_engine(*forgetter);
    result.cookies_only = true;
    forgetter->done(std::move(result));
    return;
  }
  if (status != WEBVIEW_ERROR_OK) {
    forgetter->done({"no website data is kept (no folder for it)", {}});
    return;
  }
  forgetter.release();  // on_forgotten takes it back
}

}  // namespace velune
