#include "cookie_store/copy_change_log.h"

#include <map>
#include <optional>
#include <string>

#include "cookie_store/cookie_bounds.h"

namespace velune {

namespace {

// Changes the log keeps: twice the cookies a store holds. A run reads it
// every second; a page that changes more than that in a second has its
// earliest changes of the second left out, which the bounds would soon
// drop anyway.
constexpr std::size_t kChangesLogged = 2 * kMostCookies;

std::string bounded(const char* text) {
  std::string sql = text;
  const auto put = [&sql](const std::string& name, std::size_t value) {
    for (auto at = sql.find(name); at != std::string::npos; at = sql.find(name)) {
      sql.replace(at, name.size(), std::to_string(value));
    }
  };
  put("$CHANGES", kChangesLogged);
  put("$COOKIES", kMostCookies);
  put("$BYTES", kLargestCookieBytes);
  return sql;
}

// `evicting` marks the deletions that keep the copy within the bounds,
// which the engine did not make and which are not carried.
constexpr const char* kMakeCopy = R"(
CREATE TABLE moz_cookies (id INTEGER PRIMARY KEY, name TEXT, value TEXT, host TEXT, path TEXT,
  expiry INTEGER, lastAccessed INTEGER, isSecure INTEGER, isHttpOnly INTEGER, sameSite INTEGER);
CREATE INDEX velune_cookie_keys ON moz_cookies (host, name, path);
CREATE TABLE velune_copy_state (seq INTEGER NOT NULL, cookies INTEGER NOT NULL,
  evicting INTEGER NOT NULL);
CREATE TABLE velune_changed (seq INTEGER PRIMARY KEY, host TEXT, name TEXT, path TEXT);
CREATE UNIQUE INDEX velune_changed_keys ON velune_changed (host, name, path);
)";

constexpr const char* kStartLog = R"(
INSERT INTO velune_copy_state SELECT 0, count(*), 0 FROM moz_cookies;
CREATE TRIGGER velune_inserted AFTER INSERT ON moz_cookies BEGIN
  UPDATE velune_copy_state SET seq = seq + 1, cookies = cookies + 1;
  INSERT OR REPLACE INTO velune_changed (seq, host, name, path)
    SELECT seq, new.host, new.name, new.path FROM velune_copy_state;
  DELETE FROM velune_changed WHERE seq <= (SELECT seq - $CHANGES FROM velune_copy_state);
  UPDATE velune_copy_state SET evicting = 1;
  DELETE FROM moz_cookies WHERE id = new.id AND
    length(CAST(coalesce(new.name, '') AS BLOB)) + length(CAST(coalesce(new.value, '') AS BLOB))
      > $BYTES;
  DELETE FROM moz_cookies WHERE id = (SELECT min(id) FROM moz_cookies) AND
    (SELECT cookies FROM velune_copy_state) > $COOKIES;
  UPDATE velune_copy_state SET evicting = 0;
END;
CREATE TRIGGER velune_deleted AFTER DELETE ON moz_cookies BEGIN
  UPDATE velune_copy_state SET cookies = cookies - 1, seq = seq + 1 - evicting;
  INSERT OR REPLACE INTO velune_changed (seq, host, name, path)
    SELECT seq, old.host, old.name, old.path FROM velune_copy_state WHERE evicting = 0;
  DELETE FROM velune_changed WHERE seq <= (SELECT seq - $CHANGES FROM velune_copy_state);
END;
CREATE TRIGGER velune_updated AFTER UPDATE ON moz_cookies BEGIN
  UPDATE velune_copy_state SET seq = seq + 1;
  INSERT OR REPLACE INTO velune_changed (seq, host, name, path)
    SELECT seq, old.host, old.name, old.path FROM velune_copy_state;
  UPDATE velune_copy_state SET seq = seq + 1;
  INSERT OR REPLACE INTO velune_changed (seq, host, name, path)
    SELECT seq, new.host, new.name, new.path FROM velune_copy_state;
  DELETE FROM velune_changed WHERE seq <= (SELECT seq - $CHANGES FROM velune_copy_state);
END;
)";

}  // namespace

void make_copy(CookieDatabase& copy, const std::vector<StoredCookie>& newest_first) {
  // Nothing outlives the run, so nothing waits for the disk; and with a
  // write-ahead log, the run's reading never keeps the engine's writing
  // waiting, nor the other way round.
  copy.run("PRAGMA synchronous=OFF");
  CookieStatement mode = copy.prepare("PRAGMA journal_mode=WAL");
  if (!mode.step() || mode.text(0) != "wal") {
    throw CookieStoreError("the copy cannot keep a write-ahead log");
  }
  mode.reset();
  CookieWriteTransaction transaction(copy);
  copy.run(kMakeCopy);
  CookieStatement insert = copy.prepare(
      "INSERT INTO moz_cookies (name, value, host, path, expiry, isSecure, isHttpOnly, "
      "sameSite) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
  // Oldest first: the rows' order is the order they were written in.
  for (auto cookie = newest_first.rbegin(); cookie != newest_first.rend(); ++cookie) {
    insert.bind(1, cookie->key.name);
    insert.bind(2, cookie->value);
    insert.bind(3, cookie->key.host);
    insert.bind(4, cookie->key.path);
    insert.bind(5, cookie->expiry);
    insert.bind(6, cookie->secure);
    insert.bind(7, cookie->http_only);
    insert.bind(8, cookie->same_site);
    insert.run();
  }
  copy.run(bounded(kStartLog).c_str());
  transaction.commit();
}

LoggedChanges changes_logged_after(CookieDatabase& copy, std::int64_t after) {
  CookieStatement logged = copy.prepare(
      "SELECT l.seq, l.name, l.host, l.path, c.id, c.value, c.expiry, c.isSecure, "
      "c.isHttpOnly, c.sameSite FROM velune_changed l LEFT JOIN moz_cookies c "
      "ON c.host IS l.host AND c.name IS l.name AND c.path IS l.path "
      "WHERE l.seq > ?1 ORDER BY l.seq, c.id");
  logged.bind(1, after);
  LoggedChanges read{{}, after};
  // By key: the last row of a key is its newest.
  std::map<CookieKey, std::optional<StoredCookie>> now;
  while (logged.step()) {
    read.last = logged.number(0);
    CookieKey key{logged.text(1), logged.text(2), logged.text(3)};
    if (logged.is_null(4)) {
      now[std::move(key)] = std::nullopt;
      continue;
    }
    now[key] = StoredCookie{key,
                            logged.text(5),
                            logged.number(6),
                            logged.number(7),
                            logged.number(8),
                            logged.number(9)};
  }
  for (auto& [key, cookie] : now) {
    if (cookie) {
      read.changes.written.push_back(std::move(*cookie));
    } else {
      read.changes.removed.push_back(key);
    }
  }
  return read;
}

}  // namespace velune
