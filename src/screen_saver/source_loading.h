// Putting the input guard and the selected page into the screen saver's web view.
#pragma once

#include <string_view>

#include "host/web_view_handle.h"

namespace velune {

// Registers the built-in input guard as the start-up script of every page.
// Without the guard in the store, nothing is registered.
void add_input_guard(const WebView& view);

// Loads the page the selection names (see choose_page); prints its errors.
void load_selected_source(const WebView& view, std::string_view selected_uri);

}  // namespace velune
