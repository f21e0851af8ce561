/*
 * Reads and edits the moz_cookies table through a connection that the caller owns, keeping nothing
 * between calls. Reading, summing and forgetting first look at the table's shape and take a
 * missing table for no cookies. write_changes makes no such check, so prepare_for_carries must
 * have run on the file before it. Age is told by id alone: reading goes down from the highest,
 * trimming drops the lowest.
 */
#include "cookie_store/cookie_file.h"

#include <set>

#include "cookie_store/cookie_bounds.h"

namespace velune {

namespace {

// SQLite gives a row inserted without an id one above the highest in the table. The inserts here
// name no id, which is what keeps the order of ids the order of writing.
constexpr const char* kMakeTable =
    "CREATE TABLE IF NOT EXISTS moz_cookies (id INTEGER PRIMARY KEY, name TEXT, value TEXT, "
    "host TEXT, path TEXT, expiry INTEGER, lastAccessed INTEGER, isSecure INTEGER, "
    "isHttpOnly INTEGER, sameSite INTEGER)";
// Host comes first so that a search by host alone, as in the trimming of write_changes, can use
// the index too.
constexpr const char* kMakeKeyIndex =
    "CREATE INDEX IF NOT EXISTS velune_cookie_keys ON moz_cookies (host, name, path)";
// How many rows past the total one carry drops at most, so that a file
// grown large before (by another program, or an older version) is trimmed
// over a few carries rather than in one long hold of its lock.
constexpr std::int64_t kMostDroppedAtOnce = 5000;

// Counts bytes of name and value only, not host or path; a cookie of exactly the limit fits.
bool fits(const StoredCookie& cookie) {
  return cookie.key.name.size() + cookie.value.size() <= kLargestCookieBytes;
}

struct TableShape {
  bool exists = false;
  bool has_same_site = false;
};

TableShape shape_of(CookieDatabase& file) {
  // A missing table has no columns to list, yet the aggregates still give one row: a count of 0,
  // and a sum that coalesce turns from null into 0. So one step is enough, and both answers are
  // false.
  CookieStatement columns = file.prepare(
      "SELECT count(*), coalesce(sum(name = 'sameSite'), 0) FROM pragma_table_info('moz_cookies')");
  columns.step();
  return {columns.number(0) > 0, columns.number(1) > 0};
}

// Any statement given here must number its parameters this way: ?1 name, ?2 host, ?3 path.
void bind_key(CookieStatement& statement, const CookieKey& key) {
  statement.bind(1, key.name);
  statement.bind(2, key.host);
  statement.bind(3, key.path);
}

}  // namespace

NewestCookies read_newest_cookies(CookieDatabase& file, std::size_t most) {
  NewestCookies newest;
  try {
    const TableShape shape = shape_of(file);
    if (!shape.exists) return newest;
    CookieStatement rows =
        file.prepare(shape.has_same_site
                         ? "SELECT name, value, host, path, expiry, isSecure, isHttpOnly, sameSite "
                           "FROM moz_cookies ORDER BY id DESC LIMIT ?1"
                         : "SELECT name, value, host, path, expiry, isSecure, isHttpOnly, 0 "
                           "FROM moz_cookies ORDER BY id DESC LIMIT ?1");
    // The limit counts rows read, not cookies kept: with a limit of 3 and rows A, A, B, C, the
    // result is A and B.
    rows.bind(1, static_cast<std::int64_t>(most));
    std::set<CookieKey> seen;
    while (rows.step()) {
      StoredCookie cookie{{rows.text(0), rows.text(2), rows.text(3)},
                          rows.text(1),
                          rows.number(4),
                          rows.number(5),
                          rows.number(6),
                          rows.number(7)};
      // Rows come newest first, so the first one seen of a key is kept and its older duplicates
      // are passed over.
      if (!fits(cookie) || !seen.insert(cookie.key).second) continue;
      newest.cookies.push_back(std::move(cookie));
    }
  } catch (const CookieStoreError& error) {
    // Cookies gathered before the failure stay in the result, so the caller may get both a partial
    // list and a reason.
    newest.shortfall = error.what();
  }
  return newest;
}

void prepare_for_carries(CookieDatabase& file) {
  if (const TableShape shape = shape_of(file); !shape.exists) {
    file.run(kMakeTable);
  } else if (!shape.has_same_site) {
    // Rows already there get 0, the same value read_newest_cookies puts in for a file without the
    // column.
    file.run("ALTER TABLE moz_cookies ADD COLUMN sameSite INTEGER DEFAULT 0");
  }
  file.run(kMakeKeyIndex);
}

void write_changes(CookieDatabase& file, const CookieChanges& changes) {
  if (changes.empty()) return;
  // Declared before the statements, so that on a throw they are destroyed first and the
  // transaction is undone after them.
  CookieWriteTransaction transaction(file);
  // A cookie written replaces the one of its key.
  CookieStatement remove =
      file.prepare("DELETE FROM moz_cookies WHERE name IS ?1 AND host IS ?2 AND path IS ?3");
  CookieStatement insert = file.prepare(
      "INSERT INTO moz_cookies (name, host, path, value, expiry, isSecure, isHttpOnly, "
      "sameSite) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
  // Removals go first: a key in both lists ends up written.
  for (const CookieKey& key : changes.removed) {
    bind_key(remove, key);
    remove.run();
  }
  std::set<std::string> hosts;
  for (const StoredCookie& cookie : changes.written) {
    // Deleting and inserting, rather than updating, gives the cookie a new highest id, so one just
    // rewritten counts as newest when the trimming below picks the oldest.
    bind_key(remove, cookie.key);
    remove.run();
    bind_key(insert, cookie.key);
    insert.bind(4, cookie.value);
    insert.bind(5, cookie.expiry);
    insert.bind(6, cookie.secure);
    insert.bind(7, cookie.http_only);
    insert.bind(8, cookie.same_site);
    insert.run();
    hosts.insert(cookie.key.host);
  }

  CookieStatement trim_host = file.prepare(
      "DELETE FROM moz_cookies WHERE host IS ?1 AND id NOT IN "
      "(SELECT id FROM moz_cookies WHERE host IS ?1 ORDER BY id DESC LIMIT ?2)");
  // Only hosts that gained a row can have passed their bound, so the others need no look.
  for (const std::string& host : hosts) {
    trim_host.bind(1, host);
    trim_host.bind(2, static_cast<std::int64_t>(kMostCookiesOfAHost));
    trim_host.run();
  }
  CookieStatement last_kept =
      file.prepare("SELECT id FROM moz_cookies ORDER BY id DESC LIMIT 1 OFFSET ?1");
  // Skips the newest kMostCookies rows, landing on the newest row to drop. With a bound of 3 and
  // ids 1 to 5, the offset lands on id 2, and ids 1 and 2 go.
  last_kept.bind(1, static_cast<std::int64_t>(kMostCookies));
  if (last_kept.step()) {
    const std::int64_t newest_dropped = last_kept.number(0);
    last_kept.reset();
    CookieStatement trim = file.prepare(
        "DELETE FROM moz_cookies WHERE id IN "
        "(SELECT id FROM moz_cookies WHERE id <= ?1 ORDER BY id LIMIT ?2)");
    trim.bind(1, newest_dropped);
    trim.bind(2, kMostDroppedAtOnce);
    trim.run();
  }
  transaction.commit();
}

std::map<std::string, std::uint64_t> cookie_bytes_by_host(CookieDatabase& file) {
  std::map<std::string, std::uint64_t> bytes;
  if (!shape_of(file).exists) return bytes;
  CookieStatement sums = file.prepare(
      "SELECT host, sum(length(CAST(name AS BLOB)) + length(CAST(value AS BLOB))) "
      "FROM moz_cookies GROUP BY host");
  while (sums.step()) bytes[sums.text(0)] = static_cast<std::uint64_t>(sums.number(1));
  return bytes;
}

void forget_cookies(CookieDatabase& file, const std::optional<std::string>& site) {
  if (!shape_of(file).exists) return;
  CookieWriteTransaction transaction(file);
  if (!site) {
    file.run("DELETE FROM moz_cookies");
  } else {
    // Compared as text, never as a pattern: a site's name holds no wildcard.
    CookieStatement remove = file.prepare(
        "DELETE FROM moz_cookies WHERE host = ?1 OR "
        "substr(host, -length(?1) - 1) = '.' || ?1");
    remove.bind(1, *site);
    remove.run();
  }
  transaction.commit();
}

}  // namespace velune
