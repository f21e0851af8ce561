// `velune --forget-website-data [SITE]`: forgets all that the site keeps
// for the screen saver (cookies, local storage, IndexedDB, cache) and the
// pictures of its pages; every site's without one. Needs no display.
#pragma once

#include <optional>
#include <string>

namespace velune {

// 0 once forgotten; 1, with one line on the error stream, when it is
// refused (another run uses the data), the site keeps nothing, or it
// fails.
int run_forget_mode(const std::optional<std::string>& site);

}  // namespace velune
