// How much of what its pages set the cookie store keeps, whatever they do.
//
// A page that sets cookies in a loop must neither make later starts slower
// (every start copies the store for its engine, which reads all of it) nor
// fill the disk. The bounds are the capabilities that RFC 6265 (6.1) asks
// of a browser and that the browsers themselves keep to, so no site is
// built to need more: at most 3000 cookies, at most 180 for one host, each
// at most 4096 bytes of name and value. When a bound is passed, the cookies
// written longest ago go first, so a site that keeps its sign-in fresh
// keeps it, and one host's flood only pushes out that host's own cookies.
#pragma once

#include <cstddef>

namespace velune {

inline constexpr std::size_t kMostCookies = 3000;
inline constexpr std::size_t kMostCookiesOfAHost = 180;
inline constexpr std::size_t kLargestCookieBytes = 4096;

}  // namespace velune
