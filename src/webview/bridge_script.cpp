#include "webview/bridge_script.h"

#include <array>

namespace velune::webview {

namespace {

// Captures what it needs at document start, before the page's own scripts
// can replace JSON or window.webkit. A call's id carries a per-document
// nonce, so a late answer meant for an earlier document settles nothing.
constexpr std::string_view kBridgeScript = R"JS((function () {
  "use strict";
  if (Object.prototype.hasOwnProperty.call(window, "__velune_bridge__")) return;
  var channel = window.webkit.messageHandlers.veluneBridge;
  var post = channel.postMessage.bind(channel);
  var stringify = JSON.stringify;
  var parse = JSON.parse;
  var words = new Uint32Array(2);
  window.crypto.getRandomValues(words);
  var nonce = words[0].toString(36) + words[1].toString(36);
  var sequence = 0;
  var pending = new Map();

  function bind(name) {
    window[name] = function () {
      var request;
      try {
        request = stringify(Array.prototype.slice.call(arguments));
      } catch (error) {
        return Promise.reject(error);
      }
      sequence += 1;
      var id = nonce + "-" + sequence;
      return new Promise(function (resolve, reject) {
        pending.set(id, { resolve: resolve, reject: reject });
        post({ name: name, id: id, request: request });
      });
    };
  }

  function settle(id, status, result) {
    var call = pending.get(id);
    if (call === undefined) return;
    pending.delete(id);
    var value;
    try {
      value = parse(result);
    } catch (error) {
      call.reject(error);
      return;
    }
    if (status === 0) call.resolve(value);
    else call.reject(value);
  }

  Object.defineProperty(window, "__velune_bridge__", {
    value: Object.freeze({ bind: bind, settle: settle })
  });
})();
)JS";

constexpr std::string_view kSettleCallBody =
    "var bridge = window.__velune_bridge__;\n"
    "if (bridge !== undefined) bridge.settle(id, status, result);\n";

}  // namespace

std::string_view bridge_script() {
  return kBridgeScript;
}

std::string binding_script(std::string_view name) {
  return "if (window.__velune_bridge__ !== undefined) window.__velune_bridge__.bind(" +
         js_string_literal(name) + ");\n";
}

std::string_view settle_call_body() {
  return kSettleCallBody;
}

std::string js_string_literal(std::string_view text) {
  constexpr std::array<char, 16> kHex = {'0', '1', '2', '3', '4', '5', '6', '7',
                                         '8', '9', 'A', 'B', 'C', 'D', 'E', 'F'};
  std::string literal = "\"";
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte == '"' || byte == '\\') {
      literal += '\\';
      literal += static_cast<char>(byte);
    } else if (byte < 0x20 || byte == 0x7F) {
      literal += "\\u00";
      literal += kHex[byte >> 4U];
      literal += kHex[byte & 0xFU];
    } else if (byte == 0xE2 && text.substr(i + 1, 1) == "\x80" &&
               (text.substr(i + 2, 1) == "\xA8" || text.substr(i + 2, 1) == "\xA9")) {
      // U+2028 and U+2029 end a line in older script engines.
      literal += text[i + 2] == '\xA8' ? "\\u2028" : "\\u2029";
      i += 2;
    } else {
      literal += static_cast<char>(byte);
    }
  }
  literal += '"';
  return literal;
}

}  // namespace velune::webview
