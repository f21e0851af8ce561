/*
 * Checks both directions of data: addresses: data_address builds one from an HTML page, and
 * document_of_data_address takes one apart into media type, charset and bytes. The builder is
 * compared with literal text, then both run as a round trip. After that the parser alone meets
 * hand-written addresses, first those it must read and then those for which it must give nothing.
 */
#include "text/data_address.h"

#include <gtest/gtest.h>

namespace velune {
namespace {

TEST(DataAddress, PrefixesThePercentEncodedPage) {
  EXPECT_EQ(data_address("<p>Hi</p>"), "data:text/html;charset=utf-8,%3Cp%3EHi%3C%2Fp%3E");
  EXPECT_EQ(data_address("plain"), "data:text/html;charset=utf-8,plain");
  EXPECT_EQ(data_address(""), "data:text/html;charset=utf-8,");
}

TEST(DataAddressDocument, GivesBackEveryPageTheProgramEncodes) {
  // The third page holds '#', '%', '?' and '&', which would change the address if they stood there
  // unencoded. The last has the explicit length 14, since a plain literal would end at its NUL.
  const std::string pages[] = {
      "",
      "plain",
      "<!doctype html><p class=\"a\">Caf\xC3\xA9 \xE6\xB1\x89 #1 100% ?x=1&y</p>\r\n",
      std::string("nul\0and\xFF bytes", 14),
  };
  for (const std::string& page : pages) {
    const auto document = document_of_data_address(data_address(page));
    ASSERT_TRUE(document) << page;
    EXPECT_EQ(*document, (DataDocument{"text/html", "utf-8", page}));
  }
}

TEST(DataAddressDocument, ReadsTheAddressAsABrowserDoes) {
  struct Case {
    const char* name;
    std::string address;
    DataDocument expected;
  };
  // The media type comes back in lower case, but the charset as written ("UTF-8" stays). The first
  // charset wins, and a backslash inside quotes is dropped, so "ut\f-8" gives utf-8. Without a
  // usable type the document is text/plain, in US-ASCII unless a charset is given. In the unpadded
  // base64 case, six letters carry 36 bits: four bytes, with the last four bits left over.
  const Case cases[] = {
      {"scheme and type in capitals",
       "DATA:Text/HTML;Charset=UTF-8,x",
       {"text/html", "UTF-8", "x"}},
      {"quoted charset, other parameters",
       "data:text/html; q=1 ;charset=\"ut\\f-8\";charset=x,y",
       {"text/html", "utf-8", "y"}},
      {"no type", "data:,Hello", {"text/plain", "US-ASCII", "Hello"}},
      {"parameters only", "data:;charset=utf-8,\xC3\xA9", {"text/plain", "utf-8", "\xC3\xA9"}},
      {"a type that is none", "data:html,x", {"text/plain", "US-ASCII", "x"}},
      {"stray and short percent signs",
       "data:,100%25 %zz %4",
       {"text/plain", "US-ASCII", "100% %zz %4"}},
      {"lower-case percent digits", "data:,%c3%a9x", {"text/plain", "US-ASCII", "\xC3\xA9x"}},
      {"base64",
       "data:text/html;charset=utf-8;base64,PGI+w6k8L2I+",
       {"text/html", "utf-8", "<b>\xC3\xA9</b>"}},
      {"base64 in any case, spaces, no padding",
       "data:image/png ; BASE64,iVBO Rw",
       {"image/png", std::nullopt, "\x89PNG"}},
      {"base64 percent-encoded", "data:;base64,QQ%3D%3D", {"text/plain", "US-ASCII", "A"}},
      {"binary without charset",
       "data:application/octet-stream,%FF%00",
       {"application/octet-stream", std::nullopt, std::string("\xFF\0", 2)}},
      {"base64 is a parameter only after ';'",
       "data:text/html base64,x",
       {"text/plain", "US-ASCII", "x"}},
      {"tabs and line breaks dropped, edges trimmed",
       " \tdata:text/html;charset=utf-8,<p>\n a\r\n</p> ",
       {"text/html", "utf-8", "<p> a</p>"}},
      {"fragment cut off, query kept",
       "data:text/html;charset=utf-8,a?b=1#top",
       {"text/html", "utf-8", "a?b=1"}},
      {"commas after the first belong to the body", "data:,a,b", {"text/plain", "US-ASCII", "a,b"}},
  };
  for (const Case& item : cases) {
    const auto document = document_of_data_address(item.address);
    // ASSERT rather than EXPECT, because the lines below dereference the result.
    ASSERT_TRUE(document) << item.name;
    EXPECT_EQ(document->media_type, item.expected.media_type) << item.name;
    EXPECT_EQ(document->charset, item.expected.charset) << item.name;
    EXPECT_EQ(document->bytes, item.expected.bytes) << item.name;
  }
}

// What the engine must read from the address itself: addresses it cannot
// read, and text whose charset only the engine can tell.
TEST(DataAddressDocument, LeavesToTheEngineWhatItCannotHandOverUnchanged) {
  // A missing charset matters only for a text type that is named: "data:,x" falls back to US-ASCII
  // and image/png is handed over with no charset, while "data:text/html,<b>x</b>" gives nothing.
  // In base64, a single letter such as "A" carries 6 bits, too few for a byte.
  const char* const cases[] = {
      "",
      "https://example.org/data:,x",
      "about:blank",
      "data:text/html",           // no comma
      "dat:,x",                   // another scheme
      "data:;base64,A",           // one letter too many
      "data:;base64,QQ=A",        // padding inside
      "data:;base64,Q!==",        // not the alphabet
      "data:text/html,<b>x</b>",  // text without a charset
      "data:text/html,<meta charset=utf-8>caf%C3%A9",
      "data:application/xhtml+xml,<x/>",  // the same for XML
      "data:application/json,{}",         // ... JSON
      "data:text/plain;base64,w6k=",      // ... and base64 text
  };
  for (const char* address : cases) {
    EXPECT_FALSE(document_of_data_address(address)) << address;
  }
}

}  // namespace
}  // namespace velune
