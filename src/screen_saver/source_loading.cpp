/*
 * Joins the asset store and the page choice to a web view. A selected address is resolved against
 * the store's bytes into one the view can load, the errors go to the error stream, and the view
 * navigates when there is an address.
 */
#include "screen_saver/source_loading.h"

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <limits>

#include "assets/assets.h"
#include "host/website_data.h"
#include "screen_saver/memory_ceiling.h"
#include "screen_saver/page_choice.h"
#include "text/utf8.h"

namespace velune {

namespace {
std::optional<std::string_view> stored_bytes(std::string_view path) {
  const auto file = Assets::get(path);
  if (!file) return std::nullopt;
  return file->data;
}
}  // namespace

void prepare_saver_views() {
  // The clamp comes before the narrowing cast: with a 32-bit unsigned, 4294967296 MiB becomes
  // 4294967295 rather than wrapping to 0.
  limit_page_memory(static_cast<unsigned>(std::min<std::uint64_t>(
      chosen_page_memory_ceiling_mib(std::getenv("VELUNE_PAGE_MEMORY_MIB"), machine_memory_mib()),
      std::numeric_limits<unsigned>::max())));
  keep_website_data();
}

void add_input_guard(const WebView& view) {
  const auto script = Assets::get("init.js");
  if (!script) return;
  add_startup_script(view, utf8_lossy(script->data));
}

std::optional<std::string> saver_page_address(std::string_view uri) {
  PageChoice choice = choose_page(uri, stored_bytes);
  for (const std::string& line : choice.errors) std::cerr << line << '\n';
  return std::move(choice.address);
}

SaverPages choose_saver_pages(std::string_view selected_uri) {
  // Errors from choosing the default page are dropped here, since just its address is taken.
  return SaverPages{
      saver_page_address(selected_uri), choose_default_page(stored_bytes).address,
      selected_uri.empty() ? std::string(kDefaultSaverPath) : std::string(selected_uri)};
}

SaverPages load_selected_source(const WebView& view, std::string_view selected_uri) {
  SaverPages pages = choose_saver_pages(selected_uri);
  if (pages.selected) navigate(view, *pages.selected);
  return pages;
}

}  // namespace velune
