/*
 * Decides whether a command line runs Velune as a screen saver by splitting it into words and
 * scanning them once from left to right. No shell is run: g_shell_parse_argv takes quotes and
 * escapes but expands no variables, so operators and "$HOME" stay plain words.
 */
#include "hosts/velune_command.h"

#include <glib.h>

#include <algorithm>
#include <cctype>

namespace velune::hosts {
namespace {

// The second text must already be in lower case, as only the first is folded.
bool equal_ignoring_case(std::string_view text, std::string_view lower) {
  return std::equal(text.begin(), text.end(), lower.begin(), lower.end(), [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == b;
  });
}

bool is_saver_switch(std::string_view word) {
  return equal_ignoring_case(word, "/s") || equal_ignoring_case(word, "-root") ||
         equal_ignoring_case(word, "--root");
}

bool ends_a_command(std::string_view word) {
  return word == ";" || word == "&" || word == "|" || word == "&&" || word == "||";
}

}  // namespace

std::optional<std::vector<std::string>> shell_words(std::string_view command) {
  const std::string text(command);
  gint count = 0;
  gchar** words = nullptr;
  // Fails on an unclosed quote and on a command with no words; both give nothing.
  if (!g_shell_parse_argv(text.c_str(), &count, &words, nullptr)) return std::nullopt;
  std::vector<std::string> result(words, words + count);
  g_strfreev(words);
  return result;
}

std::string_view base_name(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

bool starts_velune(const std::vector<std::string>& words) {
  bool velune = false;
  for (const std::string& word : words) {
    if (ends_a_command(word)) {
      // A switch after this belongs to another command: "velune ; other /s" gives false, while
      // "env A=1 velune /S" gives true.
      velune = false;
    } else if (base_name(word) == "velune") {
      velune = true;
    } else if (velune && is_saver_switch(word)) {
      return true;
    }
  }
  return false;
}

bool starts_velune(std::string_view command) {
  const auto words = shell_words(command);
  return words && starts_velune(*words);
}

std::optional<std::string> variable_in(const std::vector<std::string>& assignments,
                                       std::string_view name) {
  std::optional<std::string> value;
  for (const std::string& assignment : assignments) {
    // The "=" must follow at once, so "HOME" does not match "HOMEPAGE=x".
    if (assignment.size() > name.size() && assignment.starts_with(name) &&
        assignment[name.size()] == '=') {
      value = assignment.substr(name.size() + 1);
    }
  }
  return value;
}

}  // namespace velune::hosts
