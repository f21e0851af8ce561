// The pages' website data that lasts between runs: what a sign-in leaves
// (cookies), local storage, IndexedDB and the HTTP cache, kept for the
// current user in "velune" in the XDG data folder and in the XDG cache
// folder, both private to the user (mode 0700).
#pragma once

namespace velune {

// Makes the web views created from now on share that store, so every window
// of a run and every run see the same sign-in. A mode calls it before it
// creates its views; called again, the views created after it see the
// cookies other runs have kept since (those made before see the others'
// cookies as they were when they were made). When the folders cannot be had or made private, says
// why on the error stream and keeps the data in memory for this run only.
// Throws WebViewError when the web-view layer refuses the folders.
void keep_website_data();

// Makes the web views created from now on keep their website data in memory
// for this run only: for a window whose own page needs none, and which so
// leaves nothing in the user's folders (the engine's default store would
// make them under the program's name, open to others).
void keep_website_data_in_memory();

// For a run about to end at once (see quit_process_now): the last sign-ins
// are kept (within a bound well under half a second) and nothing of the
// run is left in the folders.
void finish_website_data();

// The most memory (MiB) each web process of the views created from now on
// may use before the engine ends it (their failure handlers hear
// PageFailure::memory_exceeded); 0 for no limit. Call it before
// keep_website_data.
void limit_page_memory(unsigned megabytes);

}  // namespace velune
