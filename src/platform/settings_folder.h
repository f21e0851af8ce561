// Where the current user's roaming application settings live: the roaming
// application-data folder on Windows, the XDG config folder elsewhere.
// Needs no display, so the core can use it.
#pragma once

#include <filesystem>
#include <optional>

namespace velune::platform {

// The folder, or nothing when it cannot be had.
std::optional<std::filesystem::path> roaming_settings_folder();

}  // namespace velune::platform
