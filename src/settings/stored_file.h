// The one save path of the program's stored files (the configuration and
// the rotation): whole or not at all, a link followed, a file that could not
// be used kept aside, temporaries of killed saves removed.
#pragma once

#include <filesystem>
#include <functional>
#include <string_view>

namespace velune {

// Whether a file's text is one its load could use.
using UsableText = std::function<bool(std::string_view)>;

// Replaces the file at path (the file a symbolic link names, the link
// staying) with text. A file there with content that `usable` refuses is
// kept aside first (one line on the error stream names the copy); a failure
// says why on the error stream. True on success.
bool save_stored_file(const std::filesystem::path& path, std::string_view text,
                      const UsableText& usable);

}  // namespace velune
