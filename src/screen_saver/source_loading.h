// Putting the input guard and the selected page into the screen saver's web view.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "host/web_view_handle.h"

namespace velune {

// Before any view of a run: the views made after have their web processes'
// memory bounded (chosen_page_memory_ceiling_mib) and share the lasting
// website data (sign-ins), as every view that shows a saver's page does.
void prepare_saver_views();

// Registers the built-in input guard as the start-up script of every page.
// Without the guard in the store, nothing is registered.
void add_input_guard(const WebView& view);

// The address that loads the page an address of the settings names (see
// choose_page); prints its errors.
std::optional<std::string> saver_page_address(std::string_view uri);

// The addresses a show-mode run loads: the selected page, and the default
// saver that takes the place of a page that fails (nothing for either
// when the store lacks it). The choice's errors are printed once.
struct SaverPages {
  std::optional<std::string> selected;
  std::optional<std::string> fallback;
  // The address the selected page's fate is recorded under: the selection
  // as stored (the default saver's for none).
  std::string recorded_as;
};
SaverPages choose_saver_pages(std::string_view selected_uri);

// Loads the page the selection names (see choose_page); prints its errors.
// What it chose.
SaverPages load_selected_source(const WebView& view, std::string_view selected_uri);

}  // namespace velune
