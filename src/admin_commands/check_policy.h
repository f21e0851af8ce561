// velune --check-policy <file>...: what deployment tools run before they
// put a policy file in place (Ansible's `validate:`).
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace velune {

inline constexpr int kPolicyRefusedExitStatus = 1;

// Checks each file (check_policy_file). An accepted file gets a line on
// out ("<file>: accepted"), and a warning on err for members the program
// does not know; a refused one a line on err naming the file and every
// reason. 0 when every file is accepted, else kPolicyRefusedExitStatus.
int run_check_policy(const std::vector<std::string>& files, std::ostream& out, std::ostream& err);

}  // namespace velune
