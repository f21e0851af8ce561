// Launches Debian's Chromium through playwright-core for the browser tests:
// no test tool may fetch a browser of its own, and headless mode needs no X
// server.
import { existsSync } from "node:fs";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";
import { chromium } from "playwright-core";

export const CHROMIUM_PATH = "/usr/bin/chromium";

// Switches that keep the browser quiet and offline: nothing it does on its
// own may disturb the timing or the outcome of a test.
export const CHROMIUM_ARGS = [
  "--no-sandbox",
  "--disable-gpu",
  "--disable-quic",
  "--no-first-run",
  "--disable-background-networking",
  "--disable-component-update",
  "--disable-sync",
];

export const REPO_ROOT = resolve(dirname(fileURLToPath(import.meta.url)), "../../..");

export function launchChromium() {
  if (!existsSync(CHROMIUM_PATH)) {
    throw new Error(`${CHROMIUM_PATH} is missing: install Debian's chromium package`);
  }
  return chromium.launch({ executablePath: CHROMIUM_PATH, args: CHROMIUM_ARGS, headless: true });
}

// Where a page of the program lives. Pages that need a build step are looked
// up in VELUNE_ASSET_ROOT when it is set (the build's asset folder); the
// hand-written ones are read straight from the repository.
export function assetPath(relativePath, { built = false } = {}) {
  const root = built && process.env.VELUNE_ASSET_ROOT ? process.env.VELUNE_ASSET_ROOT : join(REPO_ROOT, "assets");
  return join(root, relativePath);
}

export function assetUrl(relativePath, options) {
  return pathToFileURL(assetPath(relativePath, options)).href;
}
