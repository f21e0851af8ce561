// UTF-16 text, as Windows gives its command line. No Linux code calls this;
// it serves a Windows entry point and is tested with the command-line rules.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velune {

// UTF-16 to UTF-8; nothing for an unpaired surrogate.
std::optional<std::string> utf16_to_utf8(std::u16string_view text);

}  // namespace velune
