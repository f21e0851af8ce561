// The rules of the list's pictures of pages, apart from any window: their
// size, their file's name and folder, when one is fresh, and when it is
// taken. The built-in savers ship theirs (assets/screensavers/*/picture.png).
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velune {

// The box a picture fits in: a row's small picture of a 16:9 monitor.
inline constexpr int kPictureWidth = 96;
inline constexpr int kPictureHeight = 54;

// A page is pictured this long after it says it is ready (its first
// drawing and animations under way), or when it has not said so by the
// bound, as it would show on screen then (the saver's own ready bound).
inline constexpr std::chrono::seconds kPictureAfterReady{2};
inline constexpr std::chrono::seconds kPictureBound{10};

// A picture younger than this is used as it is; an older one is taken again.
inline constexpr std::chrono::hours kPictureFreshFor{24 * 7};

struct PictureSize {
  int width = 0;
  int height = 0;
  bool operator==(const PictureSize&) const = default;
};

// The monitor's shape within the box: 96 x 54 for 16:9, 72 x 54 for 4:3;
// never less than one pixel either way.
PictureSize picture_size(int monitor_width, int monitor_height);

// The picture a built-in saver ships, as a path of the asset store
// ("screensavers/default/picture.png" for "screensavers/default/index.html");
// nothing for any other address.
std::optional<std::string> builtin_picture_path(std::string_view address);

// One file per address: the SHA-256 of its bytes in hexadecimal, ".png".
std::string picture_file_name(std::string_view address);

// "thumbnails" in "velune" of the XDG cache folder, made private (0700,
// what a page shows signed in is the user's own); nothing when it cannot be
// had or made (said on the error stream).
std::optional<std::filesystem::path> pictures_folder();

// Removes the pictures of these addresses from the folder (every picture
// in it too when `every`); the addresses whose picture was there.
std::vector<std::string> remove_pictures(const std::filesystem::path& folder,
                                         const std::vector<std::string>& addresses, bool every);

// Whether a picture written then is fresh now: younger than
// kPictureFreshFor, and not from the future (a clock set back).
bool picture_is_fresh(std::filesystem::file_time_type written, std::filesystem::file_time_type now);

// The addresses in the text, one a line (a line end of "\n" or "\r\n"),
// each once, in their order; empty lines and lines that are no UTF-8 text
// or hold U+0000 are left out.
std::vector<std::string> addresses_to_picture(std::string_view text);

// How a picture went, as one line of JSON for the window that started
// the taking: {"uri":...,"picture":"taken"|"fresh","file":...} or
// {"uri":...,"picture":"failed","reason":...}.
std::string picture_taken_line(std::string_view address, const std::filesystem::path& file,
                               bool fresh);
std::string picture_failed_line(std::string_view address, std::string_view reason);

// Such a line read back by the window, by the stored files' strict reader:
// the address and how it went. Nothing for any other text.
struct PictureReport {
  std::string uri;
  bool pictured = false;  // "taken" or "fresh": its file is there
  std::string reason;     // "failed": why
  bool operator==(const PictureReport&) const = default;
};
std::optional<PictureReport> read_picture_line(std::string_view line);

// A picture file's bytes as an address a page can show:
// "data:image/png;base64," and the bytes in base64.
std::string picture_address(std::string_view png);

}  // namespace velune
