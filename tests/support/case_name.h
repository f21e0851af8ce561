// Names for the cases of a parameterised test, made from a description.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>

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

// A name that spells out the bytes of a test input, so that each case of a
// table of inputs reports under a name of its own: letters and digits stay,
// every other byte becomes a word ("/s" -> "slash_s", "" -> "empty").
inline std::string spelled(std::string_view text) {
  if (text.empty()) return "empty";
  static constexpr std::string_view kHex = "0123456789ABCDEF";
  static constexpr std::pair<char, std::string_view> kWords[] = {
      {' ', "space"}, {'\t', "tab"},       {'\n', "lf"},       {'\r', "cr"},  {'\0', "nul"},
      {'/', "slash"}, {'\\', "backslash"}, {'"', "quote"},     {'+', "plus"}, {'-', "minus"},
      {'.', "dot"},   {':', "colon"},      {'_', "underscore"}};
  std::string name;
  const auto word = [&name](std::string_view spelling) {
    if (!name.empty() && name.back() != '_') name.push_back('_');
    name += spelling;
    name.push_back('_');
  };
  for (const char letter : text) {
    const auto byte = static_cast<unsigned char>(letter);
    if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
        (byte >= '0' && byte <= '9')) {
      name.push_back(letter);
      continue;
    }
    const auto known = std::find_if(std::begin(kWords), std::end(kWords),
                                    [letter](const auto& entry) { return entry.first == letter; });
    if (known != std::end(kWords)) {
      word(known->second);
    } else {
      word(std::string{'x', kHex[byte >> 4U], kHex[byte & 0xFU]});
    }
  }
  if (name.back() == '_') name.pop_back();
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
