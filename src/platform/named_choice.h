// An environment variable's value read as one of a few names, in any case.
#pragma once

#include <optional>
#include <string_view>
#include <utility>

namespace velune::platform {

template <typename Choice>
std::optional<Choice> named_choice(
    const char* value, std::initializer_list<std::pair<std::string_view, Choice>> names) {
  if (value == nullptr) return std::nullopt;
  const std::string_view given(value);
  const auto same_letters = [](std::string_view a, std::string_view b) {
    // Equal lengths are required first, so "gpu1" never matches "gpu" and the index stays inside
    // both strings.
    if (a.size() != b.size()) return false;
    for (std::size_t index = 0; index < a.size(); ++index) {
      const auto lower = [](char letter) {
        // Folded by hand for A to Z only, so the locale has no say: 'G' becomes 'g', while other
        // bytes must match exactly.
        return letter >= 'A' && letter <= 'Z' ? static_cast<char>(letter - 'A' + 'a') : letter;
      };
      if (lower(a[index]) != lower(b[index])) return false;
    }
    return true;
  };
  for (const auto& [name, choice] : names) {
    if (same_letters(given, name)) return choice;
  }
  return std::nullopt;
}

}  // namespace velune::platform
