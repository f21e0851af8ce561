// What the cookie store reads from and writes to a file in the format of
// the engine's cookie jar: one table, moz_cookies, a row per cookie, the
// later a row's number the later it was written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "cookie_store/cookie_changes.h"
#include "cookie_store/cookie_database.h"

namespace velune {

struct NewestCookies {
  std::vector<StoredCookie> cookies;  // newest first, one per key
  // Why not every cookie asked for could be read (the deadline came, the
  // file is no cookie file); nothing when all were.
  std::optional<std::string> shortfall;
};

// The file's newest cookies, at most `most` rows of it, leaving out those
// beyond the store's size bound. Work costs what is read, not what the
// file holds. Never throws: what could not be read is the shortfall.
NewestCookies read_newest_cookies(CookieDatabase& file, std::size_t most);

// Makes the file ready to be carried into: the engine's table (as the
// engine makes it, so either may make the file; a file from before the
// engine kept the same-site policy gains its column) and an index of the
// cookies' keys, without which every change would read the whole file.
// Throws.
void prepare_for_carries(CookieDatabase& file);

// Writes the changes, all of them or none, then drops what passes the
// store's bounds (see cookie_bounds.h): the oldest cookies of each host
// written to, and the file's oldest beyond its total, a few thousand at a
// time. Throws (CookieStoreOutOfTime: nothing was changed).
void write_changes(CookieDatabase& file, const CookieChanges& changes);

// The bytes of name and value that the file's cookies keep, for each host
// as the file names it (".example.org" for a cookie of its subdomains too).
// Throws.
std::map<std::string, std::uint64_t> cookie_bytes_by_host(CookieDatabase& file);

// Removes the site's cookies (those of the host and of every host under
// it, "example.org" taking "www.example.org" and ".example.org"), or every
// cookie when the site is nothing, in one transaction. A file without the
// engine's table holds none. Throws (CookieStoreOutOfTime: nothing was
// changed).
void forget_cookies(CookieDatabase& file, const std::optional<std::string>& site);

}  // namespace velune
