// Two shipped assets are made by scripts under tools/pages; these keep each
// from drifting away from what its script makes.
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { test } from "node:test";
import { SHIPPED_PATH, minifyGuard } from "../../tools/pages/build-init.mjs";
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
