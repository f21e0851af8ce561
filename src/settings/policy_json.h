// Reading a policy file's text with the stored files' strict reader pieces.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "settings/policy.h"

namespace velune {

struct PolicyText {
  std::optional<Policy> policy;  // nothing: the text is refused whole
  std::string refusal;           // why, in a few words, when refused
  // Members the program does not know (a misspelt name locks nothing):
  // skipped, as in the user's files, but worth telling an admin.
  std::vector<std::string> unknown_members;
};

// One JSON object whose members are those of Policy, each in the form its
// user file gives it ("rotation" as rotation.json, "custom_sources" as in
// config.json). A member of the wrong form, a key twice, text that is not
// UTF-8 or not one JSON object refuses the whole text, with where it went
// wrong (line and column).
PolicyText read_policy(std::string_view text);

}  // namespace velune
