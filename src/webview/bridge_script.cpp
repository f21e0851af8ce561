/*
 * Builds the script texts that link page functions to the program. The bridge script must run
 * first in a document; a binding script then has it define a function on window. Calling that
 * function turns its arguments into JSON text and posts them with an id and the token, at most
 * four unacknowledged at a time, with up to 64 more waiting. An answered call's promise stays in
 * pending under its id until the settle body passes the program's status and result to settle,
 * which parses the result and resolves or rejects. Notices never enter pending.
 */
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

  // Flow control: the program takes a call at a time, and a page that
  // calls faster than that must not pile its calls up in the program. At
  // most MAX_IN_FLIGHT calls are on their way (each is acknowledged once
  // the program has handled it); later ones wait here, in the page, a
  // notice that waits already with the same arguments standing for its
  // repeats; beyond MAX_WAITING a call is dropped (a notice) or rejected.
  var MAX_IN_FLIGHT = 4;
  var MAX_WAITING = 64;
  var inFlight = 0;
  var waiting = [];
  var then = Promise.prototype.then;

  function send(message) {
    inFlight += 1;
    var acknowledged = post(message);
    if (acknowledged && typeof acknowledged === "object") {
      then.call(acknowledged, sent, sent);
    } else {
      sent();
    }
  }

  function sent() {
    inFlight -= 1;
    while (inFlight < MAX_IN_FLIGHT && waiting.length > 0) send(waiting.shift().message);
  }

  // False when the call is refused.
  function submit(message, answered) {
    if (inFlight < MAX_IN_FLIGHT) {
      send(message);
      return true;
    }
    if (!answered) {
      for (var index = 0; index < waiting.length; index += 1) {
        var other = waiting[index];
        if (!other.answered && other.message.name === message.name &&
            other.message.request === message.request) {
          return true;
        }
      }
    }
    if (waiting.length >= MAX_WAITING) return false;
    waiting.push({ message: message, answered: answered });
    return true;
  }

  function bind(name, answered) {
    window[name] = function () {
      var request;
      try {
        request = stringify(Array.prototype.slice.call(arguments));
      } catch (error) {
        return Promise.reject(error);
      }
      sequence += 1;
      var id = nonce + "-" + sequence;
      var message = { name: name, id: id, request: request, token: token };
      if (!answered) {
        submit(message, false);
        return new Promise(function () {});
      }
      return new Promise(function (resolve, reject) {
        if (!submit(message, true)) {
          reject(new Error("too many calls wait for the program"));
          return;
        }
        pending.set(id, { resolve: resolve, reject: reject });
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

// id, status and result are free names here, so the caller must pass arguments of exactly these
// names, as settle_in_page does. In a document without the bridge the answer is dropped quietly.
constexpr std::string_view kSettleCallBody =
    "var bridge = window.__velune_bridge__;\n"
    "if (bridge !== undefined) bridge.settle(id, status, result);\n";

}  // namespace

std::string bridge_script(std::string_view token) {
  constexpr std::string_view kPlaceholder = "TOKEN";
  std::string script(kBridgeScript);
  // Only the first TOKEN is replaced, so the placeholder must stay ahead of any other use of that
  // word in the script. It stands there without quotes because the whole literal takes its place.
  // Were it missing, find would give npos and replace would throw std::out_of_range.
  script.replace(script.find(kPlaceholder), kPlaceholder.size(), js_string_literal(token));
  return script;
}

// The guard lets the script do nothing, rather than throw, where the bridge did not run. The flag
// must agree with the program's own record of the binding: with false the page keeps no pending
// entry, so an answer would find nothing to settle.
std::string binding_script(std::string_view name, bool answered) {
  return "if (window.__velune_bridge__ !== undefined) window.__velune_bridge__.bind(" +
         js_string_literal(name) + (answered ? ", true" : ", false") + ");\n";
}

// The view refers to a constant of static storage, so it stays valid for the whole run and the
// caller has nothing to free.
std::string_view settle_call_body() {
  return kSettleCallBody;
}

}  // namespace velune::webview
