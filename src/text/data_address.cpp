#include "text/data_address.h"

#include "text/escape.h"

namespace velune {

std::string data_address(std::string_view page) {
  return "data:text/html;charset=utf-8," + percent_encode(page);
}

}  // namespace velune
