// Pages carried inside the program are loaded through data addresses.
#pragma once

#include <string>
#include <string_view>

namespace velune {

// "data:text/html;charset=utf-8," + the percent-encoded page.
std::string data_address(std::string_view page);

}  // namespace velune
