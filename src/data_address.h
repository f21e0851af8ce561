// Pages carried inside the program are loaded through data addresses.
#pragma once

#include <string>
#include <string_view>

namespace velune {

// Percent-encoding of every byte but A-Z, a-z, 0-9, '-', '.', '_' and '~',
// with upper-case hexadecimal digits.
std::string percent_encode(std::string_view bytes);

// "data:text/html;charset=utf-8," + the percent-encoded page.
std::string data_address(std::string_view page);

}  // namespace velune
