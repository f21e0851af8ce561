/*
 * Compares two cookie sets by key, listing new or differing cookies as written and keys found only
 * in the earlier set as removed, both in key order.
 */
#include "cookie_store/cookie_changes.h"

namespace velune {

CookieChanges changes_between(const CookieSet& before, const CookieSet& after) {
  CookieChanges changes;
  for (const auto& [key, cookie] : after) {
    const auto earlier = before.find(key);
    if (earlier == before.end() || !(earlier->second == cookie)) changes.written.push_back(cookie);
  }
  for (const auto& [key, cookie] : before) {
    if (!after.contains(key)) changes.removed.push_back(key);
  }
  return changes;
}

}  // namespace velune
