/*
 * Builds the identify page as one string: a fixed document with three empty boxes, then a script
 * that fills them through textContent. Host and connector names pass through script_text, so their
 * characters arrive as text. The same script reports the page as drawn once the boxes are filled.
 */
#include "identify_mode/identify_page.h"

#include "text/escape.h"

namespace velune {
namespace {

// A string literal that also stays one inside a <script> element: "<" as
// an escape, so no "</script>" can end the element early.
std::string script_text(std::string_view text) {
  std::string literal;
  for (const char letter : js_string_literal(text)) {
    if (letter == '<') {
      literal += "\\u003C";
    } else {
      literal += letter;
    }
  }
  return literal;
}

}  // namespace

std::string identify_page(std::string_view host_name, std::string_view connector, bool primary) {
  const std::string shown_connector =
      connector.empty() ? std::string("(no connector name)") : std::string(connector);
  // Two nested animation frames let a frame with the names pass before ready() is called. The
  // window.ready test skips the call where no such function exists.
  return std::string(
             "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Velune</title><style>"
             "html,body{margin:0;height:100%;background:#000;color:#fff;"
             "font-family:'DejaVu Sans',sans-serif;overflow:hidden}"
             "body{display:flex;flex-direction:column;align-items:center;justify-content:center;"
             "text-align:center}"
             "#connector{font-size:min(16vmin,11vw);font-weight:bold;line-height:1.1}"
             "#host{font-size:9vmin;margin-top:3vmin;color:#ccc}"
             "#primary{font-size:5vmin;margin-top:3vmin;color:#999}"
             "</style></head><body><div id=\"connector\"></div><div id=\"host\"></div>"
             "<div id=\"primary\"></div><script>"
             "document.getElementById('connector').textContent=") +
         script_text(shown_connector) +
         ";document.getElementById('host').textContent=" + script_text(host_name) +
         ";document.getElementById('primary').textContent=" +
         script_text(primary ? "primary" : "") +
         ";requestAnimationFrame(()=>requestAnimationFrame(()=>window.ready&&window.ready()));"
         "</script></body></html>";
}

}  // namespace velune
