// Values a crafted page asks the probe's answer(name) for: texts that would
// end a script element or break out of a string literal if a reply were
// spliced into script. Shared by the probe, which sends them, and the tests,
// which expect them back unchanged.
#pragma once

#include <string_view>

namespace velune::e2e {

struct CraftedReply {
  const char* name;
  const char* json;  // the value, also as the page's JSON.stringify gives it back
};

inline constexpr CraftedReply kCraftedReplies[] = {
    {"number", "42"},
    {"object", R"({"a":[1,2,{"b":null}],"c":"d"})"},
    {"script_end", R"("</script><script>window.__injected = 1;</script>")"},
    {"quote_break", R"("\");window.__injected = 1;//")"},
    {"line_separators",
     "\"a\xE2\x80\xA8"
     "b\xE2\x80\xA9"
     "c\""},
    {"unicode",
     "\"Gr\xC3\xBC\xC3\x9F"
     "e \xF0\x9F\x8C\x8D\""},
};

}  // namespace velune::e2e
