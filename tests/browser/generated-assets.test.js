// Two shipped assets are made by scripts under tools/pages; these keep each
// from drifting away from what its script makes.
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { test } from "node:test";
import vm from "node:vm";
import { SHIPPED_PATH, minifyGuard, readInputRules } from "../../tools/pages/build-init.mjs";
import { PAGE_PATH, wordmarkPath } from "../../tools/pages/wordmark.mjs";

test("the shipped guard is one line, the minified form of its source", async () => {
  const shipped = readFileSync(SHIPPED_PATH, "utf8");
  assert.equal(shipped, await minifyGuard(), "regenerate it: node tools/pages/build-init.mjs");
  assert.equal(shipped.trimEnd().split("\n").length, 1);
  assert.match(shipped, /^\(\(\)=>\{"use strict";/);
});

test("the default screen saver draws the wordmark that its script makes", () => {
  const page = readFileSync(PAGE_PATH, "utf8");
  const drawn = page.match(/<path id="logo-shape" d="([^"]*)"/);
  assert.ok(drawn, "the page has its logo-shape path");
  assert.equal(drawn[1], wordmarkPath(), "regenerate it: node tools/pages/wordmark.mjs --write");
});

// Runs a guard in a bare context standing in for a page and reports the
// arming delay it asks for and the shortest straight move that makes it
// call quit once armed.
function guardFigures(code) {
  const listeners = {};
  const on = (where) => (type, listener) => {
    listeners[`${where}:${type}`] = listener;
  };
  let quits = 0;
  let timer;
  const window = { addEventListener: on("window"), ready() {}, quit: () => quits++ };
  const document = { addEventListener: on("document"), documentElement: { style: {} } };
  vm.runInNewContext(code, { window, document, setTimeout: (run, ms) => (timer = { run, ms }) });
  listeners["document:DOMContentLoaded"]();
  timer.run();
  const move = (x) =>
    listeners["window:mousemove"]({
      clientX: x,
      clientY: 0,
      preventDefault() {},
      stopPropagation() {},
      stopImmediatePropagation() {},
    });
  move(0);
  let distance = 0;
  while (quits === 0 && distance < 10000) move(++distance);
  return { arming_delay_ms: timer.ms, move_threshold_px: distance };
}

// The program's own input watch reads src/screen_saver/input-rules.json at
// build time; the guard must follow the same file, not figures of its own.
test("the guard's arming delay and move threshold are the shared input rules", async () => {
  assert.deepEqual(guardFigures(readFileSync(SHIPPED_PATH, "utf8")), readInputRules());
  const other = { arming_delay_ms: 321, move_threshold_px: 77 };
  assert.deepEqual(guardFigures(await minifyGuard(other)), other);
});
