// The address a page is known by, for the journal and an admin's status: a
// built-in page is loaded as a data: address of megabytes, but known by its
// catalogue address ("screensavers/default/index.html").
#pragma once

#include <string>
#include <string_view>

namespace velune {

// The built-in page's address when `loaded` is the data: address of one;
// otherwise `loaded` itself.
std::string source_of_address(std::string_view loaded);

}  // namespace velune
