/*
 * Lists and removes the data that sites keep, through WebKit's asynchronous calls. Each request
 * moves its callback to the heap as the user data of the engine's call; the matching completion
 * handler takes it back, runs it once and frees it. Listing, and forgetting a single site, both
 * start by fetching the records of every site, which are only borrowed while the callback runs.
 * Forgetting everything skips the fetch and clears the store directly.
 */
#include "webview/website_data_manager.h"

#include <memory>
#include <utility>

#include "webview/webview.h"

namespace velune::webview {

namespace {

constexpr auto kCacheKinds = static_cast<WebKitWebsiteDataTypes>(
    WEBKIT_WEBSITE_DATA_MEMORY_CACHE | WEBKIT_WEBSITE_DATA_DISK_CACHE |
    WEBKIT_WEBSITE_DATA_OFFLINE_APPLICATION_CACHE | WEBKIT_WEBSITE_DATA_DOM_CACHE);

// Folds the engine's types into the interface's bits. Cookies, disk cache and session storage
// together give 1 | 8 | 16 = 25: the four cache types share one bit, and session storage, having
// none of its own, counts as other.
unsigned kinds_of(WebKitWebsiteDataTypes types) {
  unsigned kinds = 0;
  if ((types & WEBKIT_WEBSITE_DATA_COOKIES) != 0) kinds |= WEBVIEW_SITE_DATA_COOKIES;
  if ((types & WEBKIT_WEBSITE_DATA_LOCAL_STORAGE) != 0) kinds |= WEBVIEW_SITE_DATA_LOCAL_STORAGE;
  if ((types & WEBKIT_WEBSITE_DATA_INDEXEDDB_DATABASES) != 0) {
    kinds |= WEBVIEW_SITE_DATA_INDEXEDDB;
  }
  if ((types & kCacheKinds) != 0) kinds |= WEBVIEW_SITE_DATA_CACHE;
  const auto named = WEBKIT_WEBSITE_DATA_COOKIES | WEBKIT_WEBSITE_DATA_LOCAL_STORAGE |
                     WEBKIT_WEBSITE_DATA_INDEXEDDB_DATABASES | kCacheKinds;
  if ((types & ~named & WEBKIT_WEBSITE_DATA_ALL) != 0) kinds |= WEBVIEW_SITE_DATA_OTHER;
  return kinds;
}

// Consumes the error: its message is copied before it is freed, so the caller must not touch it
// afterwards.
std::string words_of(GError* error) {
  std::string words = error != nullptr ? error->message : "the engine gave no reason";
  if (error != nullptr) g_error_free(error);
  return words;
}

using Fetched = std::function<void(GList* data, std::optional<std::string> error)>;

void on_fetched(GObject* source, GAsyncResult* result, gpointer data) {
  std::unique_ptr<Fetched> done(static_cast<Fetched*>(data));
  GError* error = nullptr;
  GList* found =
      webkit_website_data_manager_fetch_finish(WEBKIT_WEBSITE_DATA_MANAGER(source), result, &error);
  // The error decides, not the list: a null list without an error is simply an empty one.
  if (error != nullptr) {
    (*done)(nullptr, words_of(error));
    return;
  }
  (*done)(found, std::nullopt);
  // The records go as soon as the callback returns, so it must copy, or have the engine reference,
  // whatever is to outlast it.
  g_list_free_full(found, reinterpret_cast<GDestroyNotify>(webkit_website_data_unref));
}

// Every kind of the sites' data, as the engine holds it.
void fetch_all(WebKitWebsiteDataManager* manager, Fetched done) {
  webkit_website_data_manager_fetch(manager, WEBKIT_WEBSITE_DATA_ALL, nullptr, &on_fetched,
                                    new Fetched(std::move(done)));
}

using Forgotten = std::function<void(std::optional<std::string> error)>;

void on_removed(GObject* source, GAsyncResult* result, gpointer data) {
  std::unique_ptr<Forgotten> done(static_cast<Forgotten*>(data));
  GError* error = nullptr;
  const gboolean removed = webkit_website_data_manager_remove_finish(
      WEBKIT_WEBSITE_DATA_MANAGER(source), result, &error);
  (*done)(removed == FALSE ? std::optional<std::string>(words_of(error)) : std::nullopt);
}

void on_cleared(GObject* source, GAsyncResult* result, gpointer data) {
  std::unique_ptr<Forgotten> done(static_cast<Forgotten*>(data));
  GError* error = nullptr;
  const gboolean cleared =
      webkit_website_data_manager_clear_finish(WEBKIT_WEBSITE_DATA_MANAGER(source), result, &error);
  (*done)(cleared == FALSE ? std::optional<std::string>(words_of(error)) : std::nullopt);
}

}  // namespace

void list_sites(
    WebKitWebsiteDataManager* manager,
    std::function<void(std::vector<SiteData> sites, std::optional<std::string> error)> done) {
  fetch_all(manager, [done = std::move(done)](GList* found, std::optional<std::string> error) {
    std::vector<SiteData> sites;
    // After a failed fetch the list is null, so the loop is skipped and done gets the error with
    // no sites.
    for (GList* each = found; each != nullptr; each = each->next) {
      auto* data = static_cast<WebKitWebsiteData*>(each->data);
      const WebKitWebsiteDataTypes types = webkit_website_data_get_types(data);
      sites.push_back({webkit_website_data_get_name(data),
                       webkit_website_data_get_size(data, WEBKIT_WEBSITE_DATA_ALL),
                       kinds_of(types)});
    }
    done(std::move(sites), std::move(error));
  });
}

void forget_sites(WebKitWebsiteDataManager* manager, std::optional<std::string> site,
                  std::function<void(std::optional<std::string> error)> done) {
  if (!site) {
    // A timespan of 0: whenever it was written.
    webkit_website_data_manager_clear(manager, WEBKIT_WEBSITE_DATA_ALL, 0, nullptr, &on_cleared,
                                      new Forgotten(std::move(done)));
    return;
  }
  // The engine removes records, not names, so the site's record has to be fetched first. The
  // lambda is mutable so that it can move done on into the removal's own callback.
  fetch_all(manager, [manager, site = std::move(*site), done = std::move(done)](
                         GList* found, std::optional<std::string> error) mutable {
    if (error) {
      done(std::move(error));
      return;
    }
    GList* of_site = nullptr;
    for (GList* each = found; each != nullptr; each = each->next) {
      auto* data = static_cast<WebKitWebsiteData*>(each->data);
      if (site == webkit_website_data_get_name(data)) of_site = g_list_prepend(of_site, data);
    }
    // A site that keeps nothing counts as forgotten: done hears success and no removal is started.
    if (of_site == nullptr) {
      done(std::nullopt);
      return;
    }
    // The engine takes its own references to what it removes.
    webkit_website_data_manager_remove(manager, WEBKIT_WEBSITE_DATA_ALL, of_site, nullptr,
                                       &on_removed, new Forgotten(std::move(done)));
    // Frees only the cells of this list; the records still belong to the fetched list, which
    // on_fetched releases after this returns.
    g_list_free(of_site);
  });
}

}  // namespace velune::webview
