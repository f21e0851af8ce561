// What the configuration page's calls carry, read without any window.
#pragma once

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "settings/rotation.h"
#include "settings/stored_config.h"

namespace velune {

// setTitle: the first text, unchanged. Nothing when the request is not an
// array of texts, is empty, or the title holds U+0000 (no window title can).
std::optional<std::string> requested_title(std::string_view request);

inline constexpr std::string_view kSaveSucceeded = "success";
inline constexpr std::string_view kSaveFailed = "failed";

// takePictures(uri...), refreshPicture(uri): the addresses, each a text.
std::optional<std::vector<std::string>> requested_addresses(std::string_view request);

// signIn(uri): a web address (http: or https:, in any case of letters) on
// one line; nothing for any other request.
std::optional<std::string> requested_web_address(std::string_view request);

using SaveFunction = std::function<bool(const StoredConfig&)>;

// save: reads the first text as a stored configuration, prints
// "Parsed StoredConfig: " and its log text on out, stores it with save and
// answers "success" or "failed".
std::string_view answer_save(std::string_view request, std::ostream& out, const SaveFunction& save);

using SaveRotationFunction = std::function<bool(const Rotation&)>;

// saveRotation: the same for the rotation; prints "Parsed Rotation: " and
// its compact text.
std::string_view answer_save_rotation(std::string_view request, std::ostream& out,
                                      const SaveRotationFunction& save);

}  // namespace velune
