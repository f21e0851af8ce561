// The page each monitor shows for `velune --identify`: the monitor's
// connector name and the host name in large type, white on black, so that
// whoever mounts the screens can match panels to names.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace velune {

// How long the names show, unless input ends them first.
inline constexpr std::chrono::seconds kIdentifyTime{10};

// A self-contained HTML page. The names go in as text (never as markup);
// an empty connector shows as "(no connector name)", and the primary
// monitor says so. Once it has drawn them it calls window.ready().
std::string identify_page(std::string_view host_name, std::string_view connector, bool primary);

}  // namespace velune
