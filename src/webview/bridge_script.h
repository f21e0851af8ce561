// The page's side of the binding bridge, as script text. No GTK here: the
// texts are plain strings, so they can be read and checked on their own.
#pragma once

#include <string>
#include <string_view>

namespace velune::webview {

// Name of the script message channel the page posts calls on.
inline constexpr const char* kMessageChannel = "veluneBridge";

// Runs first in every document: sets up window.__velune_bridge__, which
// makes bound functions and settles their promises. Every call it posts
// carries the token, which no other script of the page can read.
std::string bridge_script(std::string_view token);

// Defines window[name] as a bound function in a document that has the
// bridge. The calls of a function that is not answered get a promise that
// never settles, and the page keeps nothing of them either.
std::string binding_script(std::string_view name, bool answered = true);

// Settles one call in the page. Used as a function body with the arguments
// id (text), status (number) and result (JSON text), which are passed as
// values, never spliced into the script.
std::string_view settle_call_body();

}  // namespace velune::webview
