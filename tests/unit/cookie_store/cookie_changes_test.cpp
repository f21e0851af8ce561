/*
 * Compares pairs of cookie sets through changes_between and checks only how many cookies come back
 * as written and how many as removed. The variants differ from one base cookie in a single field
 * or key part, so a failing row points at the part that was not compared.
 */
#include "cookie_store/cookie_changes.h"

#include <gtest/gtest.h>

namespace velune {
namespace {

// The path is the one key part with a default, so a test can change the key while name and value
// stay as they were.
StoredCookie cookie(std::string name, std::string value, std::string path = "/") {
  return {
      {std::move(name), "example.test", std::move(path)}, std::move(value), 2000000000, 0, 0, 0};
}

// Files each cookie under its own key. A cookie moved from "/" to "/x" is therefore a second entry
// and not a changed one: 1 written and 1 removed.
CookieSet set_of(std::initializer_list<StoredCookie> cookies) {
  CookieSet set;
  for (const StoredCookie& one : cookies) set.emplace(one.key, one);
  return set;
}

TEST(ChangesBetween, EachFieldAndEachKeyPartCounts) {
  StoredCookie secure = cookie("a", "1");
  secure.secure = 1;
  StoredCookie later = cookie("a", "1");
  later.expiry += 1;
  StoredCookie same_site = cookie("a", "1");
  same_site.same_site = 2;
  struct Case {
    const char* name;
    CookieSet before;
    CookieSet after;
    std::size_t written;
    std::size_t removed;
  };
  const Case cases[] = {
      {"nothing changed", set_of({cookie("a", "1")}), set_of({cookie("a", "1")}), 0, 0},
      {"a new cookie", {}, set_of({cookie("a", "1")}), 1, 0},
      {"a new value", set_of({cookie("a", "1")}), set_of({cookie("a", "2")}), 1, 0},
      {"made secure", set_of({cookie("a", "1")}), set_of({secure}), 1, 0},
      {"a later expiry", set_of({cookie("a", "1")}), set_of({later}), 1, 0},
      {"a same-site policy", set_of({cookie("a", "1")}), set_of({same_site}), 1, 0},
      {"removed", set_of({cookie("a", "1"), cookie("b", "1")}), set_of({cookie("b", "1")}), 0, 1},
      {"another path is another cookie", set_of({cookie("a", "1", "/")}),
       set_of({cookie("a", "1", "/x")}), 1, 1},
  };
  for (const Case& item : cases) {
    const CookieChanges changes = changes_between(item.before, item.after);
    EXPECT_EQ(changes.written.size(), item.written) << item.name;
    EXPECT_EQ(changes.removed.size(), item.removed) << item.name;
  }
}

}  // namespace
}  // namespace velune
