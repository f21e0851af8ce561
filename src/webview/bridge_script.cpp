#include "webview/bridge_script.h"

#include "text/escape.h"

namespace velune::webview {

namespace {

// Captures what it needs at document start, before the page's own scripts
// can replace JSON or window.webkit. A call's id carries a per-document
// nonce, so a late answer meant for an earlier document settles nothing.
// Every message carries the instance's token, which only this closure
// holds: the message channel is open to every frame of the page, and posts
// from anywhere else (a cross-origin frame) are ignored by the program.
// TOKEN stands for the token's string literal.
constexpr std::string_view kBridgeScript = R"JS((function () {
  "use strict";
  var token = TOKEN;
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
        post({ name: name, id: id, request: request, token: token });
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

std::string bridge_script(std::string_view token) {
  constexpr std::string_view kPlaceholder = "TOKEN";
  std::string script(kBridgeScript);
  script.replace(script.find(kPlaceholder), kPlaceholder.size(), js_string_literal(token));
  return script;
}

std::string binding_script(std::string_view name) {
  return "if (window.__velune_bridge__ !== undefined) window.__velune_bridge__.bind(" +
         js_string_literal(name) + ");\n";
}

std::string_view settle_call_body() {
  return kSettleCallBody;
}

}  // namespace velune::webview
