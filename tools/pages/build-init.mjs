// Writes assets/init.js, the shipped one-line input guard, from its readable
// source and the input rules it shares with the program's own input watch:
// `node tools/pages/build-init.mjs`. A browser test checks that the shipped
// file is what this makes.
import { readFileSync, writeFileSync } from "node:fs";
import { fileURLToPath } from "node:url";
import { transform } from "esbuild";

export const SOURCE_PATH = fileURLToPath(new URL("./init.src.js", import.meta.url));
export const SHIPPED_PATH = fileURLToPath(new URL("../../assets/init.js", import.meta.url));
export const RULES_PATH = fileURLToPath(
  new URL("../../src/screen_saver/input-rules.json", import.meta.url),
);

// { arming_delay_ms, move_threshold_px }, as the C++ build reads them.
export function readInputRules() {
  return JSON.parse(readFileSync(RULES_PATH, "utf8"));
}

export async function minifyGuard(rules = readInputRules()) {
  const define = {};
  for (const name of ["arming_delay_ms", "move_threshold_px"]) {
    if (!Number.isInteger(rules[name]) || rules[name] < 0) {
      throw new Error(`${RULES_PATH}: ${name} must be a whole number`);
    }
    define[`INPUT_RULES.${name}`] = String(rules[name]);
  }
  const { code } = await transform(readFileSync(SOURCE_PATH, "utf8"), {
    minify: true,
    legalComments: "none",
    charset: "utf8",
    define,
  });
  return code;
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const code = await minifyGuard();
  writeFileSync(SHIPPED_PATH, code);
  console.log(`${SHIPPED_PATH}: ${Buffer.byteLength(code)} bytes`);
}
