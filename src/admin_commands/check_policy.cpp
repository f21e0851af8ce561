#include "admin_commands/check_policy.h"

#include "remote_list/remote_address.h"
#include "settings/policy_folder.h"
#include "text/escape.h"

namespace velune {

int run_check_policy(const std::vector<std::string>& files, std::ostream& out, std::ostream& err) {
  int status = 0;
  for (const std::string& file : files) {
    PolicyFileReading reading = check_policy_file(file);
    // The remote list's setting as a run would use it: a key that is no
    // minisign key would only show on the wall screens.
    if (reading.verdict == PolicyVerdict::in_force && reading.policy.remote_rotation) {
      if (const auto refusal = remote_rotation_refusal(*reading.policy.remote_rotation)) {
        reading.verdict = PolicyVerdict::refused;
        reading.reason = "\"remote_rotation\": " + refusal->reason;
      }
    }
    if (reading.verdict != PolicyVerdict::in_force) {
      err << "velune: " << file << ": " << reading.reason << '\n';
      status = kPolicyRefusedExitStatus;
      continue;
    }
    if (!reading.unknown_members.empty()) {
      err << "velune: " << file << ": warning: unknown members are skipped:";
      for (const std::string& member : reading.unknown_members) err << ' ' << json_string(member);
      err << '\n';
    }
    out << file << ": accepted\n";
  }
  out.flush();
  err.flush();
  return status;
}

}  // namespace velune
