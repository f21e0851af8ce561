// assets/init.js is generated from tools/pages/init.src.js; this keeps the
// two from drifting apart.
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { test } from "node:test";
import { SHIPPED_PATH, minifyGuard } from "../../tools/pages/build-init.mjs";

test("the shipped guard is one line, the minified form of its source", async () => {
  const shipped = readFileSync(SHIPPED_PATH, "utf8");
  assert.equal(shipped, await minifyGuard(), "regenerate it: node tools/pages/build-init.mjs");
  assert.equal(shipped.trimEnd().split("\n").length, 1);
  assert.match(shipped, /^\(\(\)=>\{"use strict";/);
});
