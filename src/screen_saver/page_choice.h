// Which page a screen-saver run loads, decided from the selected address.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velune {

inline constexpr std::string_view kDefaultSaverPath = "screensavers/default/index.html";

inline constexpr std::string_view kUnloadableSelection =
    "velune: the selected address holds U+0000 and cannot be loaded; showing the default screen "
    "saver";

// Finds a built-in file's bytes by its asset path.
using AssetLookup = std::function<std::optional<std::string_view>(std::string_view path)>;

struct PageChoice {
  std::optional<std::string> address;  // what to navigate to; nothing loads no page
  std::vector<std::string> errors;     // lines for the error stream
};

// Empty selection: the default saver. An address that begins with
// "screensavers/" (byte for byte): that built-in page, or the default saver
// when it is missing or not UTF-8, so that the full-screen window never
// stays invisible. An address holding U+0000: the default saver and a
// line that says why. Anything else: the address exactly as stored.
PageChoice choose_page(std::string_view selected_uri, const AssetLookup& lookup);

// The default saver alone, as it replaces a page that fails.
PageChoice choose_default_page(const AssetLookup& lookup);

}  // namespace velune
