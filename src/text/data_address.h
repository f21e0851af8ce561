// Pages carried inside the program are loaded through data addresses; the
// web-view layer reads such an address back into the document it holds, so
// an engine can be handed the bytes instead of an address of megabytes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velune {

// "data:text/html;charset=utf-8," + the percent-encoded page.
std::string data_address(std::string_view page);

// The document a data: address holds, read as a browser reads the address
// (the Fetch standard's data: URL processor).
struct DataDocument {
  std::string media_type;              // essence in lower case: "text/html"
  std::optional<std::string> charset;  // the charset parameter as written
  std::string bytes;                   // percent-decoded, then base64-decoded
  bool operator==(const DataDocument&) const = default;
};

// The document of the address, when its bytes can be handed over apart from
// the address and still read the same. Nothing when the text is no data:
// address (the scheme in any case), has no comma, says ";base64" over text
// that is no base64, or is of a text type (text/*, XML, JSON, script) that
// names no charset: such a document is read by what it says itself (a
// <meta charset>, a byte-order mark) or else the engine's default, which
// only the address itself keeps. Tabs and line breaks are dropped and a
// fragment ("#...") is cut off first, as an address parser does. A media
// type that cannot be parsed, or none, is "text/plain" with the charset
// "US-ASCII".
std::optional<DataDocument> document_of_data_address(std::string_view address);

}  // namespace velune
