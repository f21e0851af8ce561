#include "screen_saver/page_choice.h"

#include "settings/builtin_catalogue.h"
#include "text/data_address.h"
#include "text/utf8.h"

namespace velune {

namespace {

PageChoice default_page(const AssetLookup& lookup, std::vector<std::string> errors) {
  const auto page = lookup(kDefaultSaverPath);
  if (!page) {
    errors.emplace_back("Fatal: Bundled 'default.html' not found!");
    return {std::nullopt, std::move(errors)};
  }
  if (!is_valid_utf8(*page)) return {std::nullopt, std::move(errors)};
  return {data_address(*page), std::move(errors)};
}

}  // namespace

PageChoice choose_default_page(const AssetLookup& lookup) {
  return default_page(lookup, {});
}

PageChoice choose_page(std::string_view selected_uri, const AssetLookup& lookup) {
  if (selected_uri.empty()) return default_page(lookup, {});
  // No address can hold U+0000 (a settings file may, as "\u0000"): shown
  // as the default saver rather than ending the run.
  if (selected_uri.find('\0') != std::string_view::npos) {
    return default_page(lookup, {std::string(kUnloadableSelection)});
  }
  if (!selected_uri.starts_with(kBuiltinPrefix)) return {std::string(selected_uri), {}};

  // A configuration written by another build may name a page this one lacks.
  const auto page = lookup(selected_uri);
  if (!page) return default_page(lookup, {});
  if (!is_valid_utf8(*page)) {
    return default_page(lookup, {"Fatal: Bundled screensaver not valid UTF-8!"});
  }
  return {data_address(*page), {}};
}

}  // namespace velune
