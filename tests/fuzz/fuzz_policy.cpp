// Fuzzes the reading of a policy file: no input may crash it, a refusal
// always says why, and every text it accepts holds only what the program
// may use (UTF-8, minutes within their bounds, an http: list only with a
// key).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_check.h"
#include "settings/policy_json.h"
#include "text/utf8.h"

using velune::fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const velune::PolicyText read = velune::read_policy(text);
  if (!read.policy) {
    check(!read.refusal.empty(), "a refusal says why");
    check(velune::is_valid_utf8(read.refusal) || !velune::is_valid_utf8(text),
          "the reason of a UTF-8 text is UTF-8");
    return 0;
  }
  check(read.refusal.empty(), "an accepted text has no refusal");
  check(velune::is_valid_utf8(text), "only UTF-8 is accepted");
  if (const auto& remote = read.policy->remote_rotation) {
    check(remote->minutes >= velune::kRemoteRotationMinutesMin &&
              remote->minutes <= velune::kRemoteRotationMinutesMax,
          "minutes within their bounds");
    const bool http = remote->url.size() >= 5 && (remote->url[0] | 0x20) == 'h' &&
                      (remote->url[1] | 0x20) == 't' && (remote->url[2] | 0x20) == 't' &&
                      (remote->url[3] | 0x20) == 'p' && remote->url[4] == ':';
    check(!http || remote->public_key.has_value(), "an http: list comes with a key");
  }
  return 0;
}
