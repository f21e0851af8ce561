// The list a user takes from one machine to another: the custom sources with
// their names, and the rotation, in the stored files' own shapes. Written by
// "Export..." of the configuration window; "Import..." reads such a file, or
// plain text with one address per line.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "settings/rotation.h"
#include "settings/stored_config.h"

namespace velune {

struct ExportedList {
  std::vector<Source> custom_sources;
  // An exported file always holds one; plain text, or a file that holds
  // only sources (config.json, say), none.
  std::optional<Rotation> rotation;
  bool operator==(const ExportedList&) const = default;
};

// The file text: pretty JSON, two spaces, "custom_sources" as config.json
// writes it and "rotation" as rotation.json does, one level down; no final
// line end.
std::string exported_list_file_text(const std::vector<Source>& sources, const Rotation& rotation);

// Saves the file text at the path through the stored files' save path
// (whole or not at all; a file of other content that was there is kept
// aside first). True when it is saved.
bool save_exported_list(const std::filesystem::path& path, const std::vector<Source>& sources,
                        const Rotation& rotation);

// Why a text or file was refused, for the window to say in its language.
enum class ImportRefusal {
  none,
  not_text,             // not UTF-8
  not_a_list,           // JSON, but no list exported by Velune
  unreadable_rotation,  // such a list, with a rotation the reader refuses
  not_an_address,       // a line (`line`) of a text that is no address
  no_address,           // a text of no address at all
  no_file,              // no such file
  not_a_file,           // a folder, FIFO, socket or device
  too_large,            // more than kStoredFileLimit
  unreadable,           // no access, or the reading failed
};

struct ImportRead {
  std::optional<ExportedList> list;  // nothing: refused
  std::string reason;                // why it was refused, in a few words
  ImportRefusal refusal = ImportRefusal::none;
  std::size_t line = 0;  // not_an_address: its number, from 1
};

// The refusal's name in the page text ("not_an_address").
std::string_view refusal_name(ImportRefusal refusal);

// A text to import, whole or not at all. A text whose first character
// (after a byte-order mark and white space) is "{" is read as an exported
// file by the stored files' strict reader: "custom_sources" must be there,
// "rotation" may be, other members are skipped. Any other text is read as
// one address per line: each line without its surrounding spaces and tabs
// (and a line end of "\r\n" or "\n"); empty lines and lines that start
// with "#" are skipped; every other line must be an address (a scheme such
// as "https:", or an absolute path) without control characters, and is
// named after itself, as the window names an address typed in.
ImportRead read_imported_list(std::string_view text);

// The same for a file, read by the stored files' rules: only a regular
// file (a FIFO or a device is never opened for reading), at most
// kStoredFileLimit bytes.
ImportRead read_imported_file(const std::filesystem::path& path);

// What the configuration page receives: compact JSON, {"custom_sources":
// [...], "rotation": <the rotation's page text> or null}.
std::string imported_list_page_text(const ExportedList& list);

}  // namespace velune
