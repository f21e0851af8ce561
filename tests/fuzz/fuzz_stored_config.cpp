// Fuzzes the reading of a StoredConfig: no input may crash it, and every
// text it accepts must write back (file text) to a text that reads to the
// same value.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "settings/log_text.h"
#include "settings/stored_config_json.h"
#include "text/utf8.h"

using velune::fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  const std::string lossy = velune::utf8_lossy(text);
  check(velune::is_valid_utf8(lossy), "utf8_lossy gives UTF-8");
  check(velune::is_valid_utf8(text) == (lossy == text), "valid UTF-8 passes unchanged");

  const auto config = velune::read_stored_config(text);
  if (!config) return 0;
  check(velune::is_valid_utf8(text), "only UTF-8 is accepted");

  const std::string written = velune::file_text(*config);
  const auto reread = velune::read_stored_config(written);
  check(reread.has_value(), "the file text of an accepted value is accepted");
  check(*reread == *config, "the file text reads back to the same value");
  check(velune::file_text(*reread) == written, "writing is stable");

  const std::string log = velune::log_text(*config);
  check(log.find('\n') == std::string::npos && velune::is_valid_utf8(log),
        "the log text is one line of UTF-8");
  return 0;
}
