/*
 * Holds the decisions behind the pictures of pages, with no window involved. An address list is
 * split into unique lines, each address maps by hash to one file in a private cache folder, and
 * the file's age decides whether it is used again. The result lines written here for the taking
 * process are parsed by read_picture_line in the window that started it, so writers and reader
 * must agree on the field names and outcome words.
 */
#include "pictures/picture_rules.h"

#include <glib.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <set>

#include "settings/builtin_catalogue.h"
#include "settings/json_cursor.h"
#include "settings/json_record.h"
#include "settings/private_folder.h"
#include "settings/settings_folder.h"
#include "text/escape.h"
#include "text/utf8.h"

namespace velune {

// The smaller of the two ratios wins, so both sides fit the box. An upright 1080 x 1920 monitor
// gets min(0.089, 0.028) and so 30 x 54. A monitor of no size gets the whole box.
PictureSize picture_size(int monitor_width, int monitor_height) {
  if (monitor_width <= 0 || monitor_height <= 0) return {kPictureWidth, kPictureHeight};
  const double scale = std::min(static_cast<double>(kPictureWidth) / monitor_width,
                                static_cast<double>(kPictureHeight) / monitor_height);
  // A very flat shape can round to nothing: 10000 x 50 scales by 0.0096 to a height of 0.48, which
  // becomes 0 and is raised to 1.
  return {std::max(1, static_cast<int>(std::lround(monitor_width * scale))),
          std::max(1, static_cast<int>(std::lround(monitor_height * scale)))};
}

std::optional<std::string> builtin_picture_path(std::string_view address) {
  constexpr std::string_view kPage = "/index.html";
  if (!address.starts_with(kBuiltinPrefix) || !address.ends_with(kPage)) return std::nullopt;
  const std::string_view folder =
      address.substr(kBuiltinPrefix.size(), address.size() - kBuiltinPrefix.size() - kPage.size());
  if (folder.empty() || folder.find('/') != std::string_view::npos) return std::nullopt;
  return std::string(kBuiltinPrefix) + std::string(folder) + "/picture.png";
}

// Hashing gives a name of fixed length without slashes, whatever the address holds. GLib allocates
// the digest, so it is copied before g_free.
std::string picture_file_name(std::string_view address) {
  gchar* digest = g_compute_checksum_for_data(
      G_CHECKSUM_SHA256, reinterpret_cast<const guchar*>(address.data()), address.size());
  std::string name = std::string(digest) + ".png";
  g_free(digest);
  return name;
}

std::optional<std::filesystem::path> pictures_folder() {
  const auto cache = program_folder(XdgBase::cache);
  if (!cache) {
    std::cerr << "velune: no folder to keep the pictures of pages in (no home folder)\n";
    return std::nullopt;
  }
  const std::filesystem::path folder = *cache / "thumbnails";
  if (const auto problem = make_private_folder(folder)) {
    std::cerr << "velune: no pictures of pages are kept: " << *problem << '\n';
    return std::nullopt;
  }
  return folder;
}

std::vector<std::string> remove_pictures(const std::filesystem::path& folder,
                                         const std::vector<std::string>& addresses, bool every) {
  std::vector<std::string> removed;
  std::error_code error;
  for (const std::string& address : addresses) {
    // A picture that was not there and one that could not be removed both give false, so neither
    // address is reported.
    if (std::filesystem::remove(folder / picture_file_name(address), error)) {
      removed.push_back(address);
    }
  }
  if (!every) return removed;
  // The paths are gathered first and removed afterwards, as it is unspecified whether an open
  // directory iterator notices files that go meanwhile.
  std::vector<std::filesystem::path> pictures;
  for (auto entry = std::filesystem::directory_iterator(folder, error);
       !error && entry != std::filesystem::directory_iterator(); entry.increment(error)) {
    // The extension test spares the lock file that run_picture_taker keeps in this same folder.
    if (entry->path().extension() == ".png") pictures.push_back(entry->path());
  }
  for (const auto& picture : pictures) std::filesystem::remove(picture, error);
  // Files removed by the sweep are not in the result: a hashed name cannot be turned back into its
  // address.
  return removed;
}

// A picture exactly seven days old is no longer fresh. One dated 30 seconds ahead still is, one
// dated two minutes ahead is not.
bool picture_is_fresh(std::filesystem::file_time_type written,
                      std::filesystem::file_time_type now) {
  // A minute's grace for clocks of file systems that run a little ahead.
  return written <= now + std::chrono::minutes{1} && now - written < kPictureFreshFor;
}

std::vector<std::string> addresses_to_picture(std::string_view text) {
  std::vector<std::string> addresses;
  std::set<std::string, std::less<>> seen;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // The last line may lack a line end; the rest of the text is then used up, which ends the
    // loop.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (line.empty() || line.find('\0') != std::string_view::npos || !is_valid_utf8(line)) continue;
    // The set only tells whether a line is new; the vector keeps the order of first appearance.
    if (seen.insert(std::string(line)).second) addresses.emplace_back(line);
  }
  return addresses;
}

std::string picture_taken_line(std::string_view address, const std::filesystem::path& file,
                               bool fresh) {
  std::string out = "{\"uri\":";
  append_json_string(out, address);
  out += fresh ? ",\"picture\":\"fresh\",\"file\":" : ",\"picture\":\"taken\",\"file\":";
  append_json_string(out, file.string());
  return out + "}";
}

std::string picture_failed_line(std::string_view address, std::string_view reason) {
  std::string out = "{\"uri\":";
  append_json_string(out, address);
  out += ",\"picture\":\"failed\",\"reason\":";
  append_json_string(out, reason);
  return out + "}";
}

std::optional<PictureReport> read_picture_line(std::string_view line) {
  PictureReport report;
  std::string outcome;
  // Parsed so that the field is accepted, then dropped, as PictureReport has no place for it.
  std::string file;
  JsonCursor cursor{line};
  cursor.skip_whitespace();
  const bool read = read_record(
      cursor,
      {{"uri", [&](JsonCursor& at) { return read_string_into(at, report.uri); }},
       {"picture", [&](JsonCursor& at) { return read_string_into(at, outcome); }},
       {"file", [&](JsonCursor& at) { return read_string_into(at, file); }, false},
       {"reason", [&](JsonCursor& at) { return read_string_into(at, report.reason); }, false}});
  cursor.skip_whitespace();
  // Anything but whitespace after the record refuses the whole line.
  if (!read || !cursor.at_end()) return std::nullopt;
  if (outcome == "taken" || outcome == "fresh") {
    report.pictured = true;
  } else if (outcome != "failed") {
    return std::nullopt;
  }
  return report;
}

std::string picture_address(std::string_view png) {
  gchar* encoded = g_base64_encode(reinterpret_cast<const guchar*>(png.data()), png.size());
  std::string address = std::string("data:image/png;base64,") + encoded;
  g_free(encoded);
  return address;
}

}  // namespace velune
