// Cookies as the engine's cookie file keeps them, and what a run changed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velune {

// What names a cookie: a second one with the same three replaces it.
struct CookieKey {
  std::string name;
  std::string host;
  std::string path;
  auto operator<=>(const CookieKey&) const = default;
};

// One row of the file (its row number and access time, which the engine
// never reads, left out).
struct StoredCookie {
  CookieKey key;
  std::string value;
  std::int64_t expiry = 0;  // seconds since 1970
  std::int64_t secure = 0;
  std::int64_t http_only = 0;
  std::int64_t same_site = 0;
  bool operator==(const StoredCookie&) const = default;
};

struct CookieChanges {
  std::vector<StoredCookie> written;  // new, or changed in any field
  std::vector<CookieKey> removed;
  bool empty() const { return written.empty() && removed.empty(); }
};

}  // namespace velune
