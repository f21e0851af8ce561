// Writes assets/init.js, the shipped one-line input guard, from its readable
// source: `node tools/pages/build-init.mjs`. A browser test checks that the
// two agree.
import { readFileSync, writeFileSync } from "node:fs";
import { fileURLToPath } from "node:url";
import { transform } from "esbuild";

export const SOURCE_PATH = fileURLToPath(new URL("./init.src.js", import.meta.url));
export const SHIPPED_PATH = fileURLToPath(new URL("../../assets/init.js", import.meta.url));

export async function minifyGuard() {
  const { code } = await transform(readFileSync(SOURCE_PATH, "utf8"), {
    minify: true,
    legalComments: "none",
    charset: "utf8",
  });
  return code;
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const code = await minifyGuard();
  writeFileSync(SHIPPED_PATH, code);
  console.log(`${SHIPPED_PATH}: ${Buffer.byteLength(code)} bytes`);
}
