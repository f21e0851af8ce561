// Names for the cases of a parameterised test, made from a description.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace velune::testing_support {

// "key twice at the top" -> "key_twice_at_the_top"; GoogleTest allows only
// letters, digits and underscores.
inline std::string case_name(std::string_view description) {
  std::string name;
  for (const char letter : description) {
    const bool plain = (letter >= 'a' && letter <= 'z') || (letter >= 'A' && letter <= 'Z') ||
                       (letter >= '0' && letter <= '9');
    if (plain) {
      name.push_back(letter);
    } else if (!name.empty() && name.back() != '_') {
      name.push_back('_');
    }
  }
  if (!name.empty() && name.back() == '_') name.pop_back();
  return name;
}

// The name generator for tables whose cases carry a `name` field.
struct NameOfCase {
  template <typename Case>
  std::string operator()(const testing::TestParamInfo<Case>& info) const {
    return case_name(info.param.name);
  }
};

}  // namespace velune::testing_support
