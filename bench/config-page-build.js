// The built configuration page as the program carries it: one HTML file,
// loaded through a percent-encoded data: address. Shared by the browser test
// and the measuring script.
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";

export const REPO_ROOT = resolve(dirname(fileURLToPath(import.meta.url)), "..");

// The file the C++ build put into VELUNE_ASSET_ROOT, or a fresh production
// build in a temporary folder when that is not set.
export function builtConfigPage() {
  const assetRoot = process.env.VELUNE_ASSET_ROOT;
  if (assetRoot) return readFileSync(join(assetRoot, "config", "index.html"));
  const outDir = mkdtempSync(join(tmpdir(), "velune-config-page-"));
  try {
    execFileSync("npm", ["run", "--silent", "build:config"], {
      cwd: REPO_ROOT,
      env: { ...process.env, NODE_ENV: "production", VELUNE_PAGE_OUT_DIR: outDir },
      stdio: ["ignore", "ignore", "inherit"],
    });
    return readFileSync(join(outDir, "index.html"));
  } finally {
    rmSync(outDir, { recursive: true, force: true });
  }
}

const UNRESERVED = /[A-Za-z0-9\-._~]/;

// Every byte but the unreserved ones of RFC 3986 as %XX, upper-case hex,
// the way the program builds the address.
export function dataAddress(bytes) {
  const parts = ["data:text/html;charset=utf-8,"];
  for (const byte of bytes) {
    const char = String.fromCharCode(byte);
    parts.push(byte < 0x80 && UNRESERVED.test(char) ? char : `%${byte.toString(16).toUpperCase().padStart(2, "0")}`);
  }
  return parts.join("");
}
