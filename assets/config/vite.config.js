import { fileURLToPath } from "node:url";
import { defineConfig } from "vite";
import { viteSingleFile } from "vite-plugin-singlefile";

// The page is built into one self-contained index.html: the program loads it
// as a data: address, so nothing may point elsewhere. The output folder comes
// from VELUNE_PAGE_OUT_DIR (set by the C++ build), else build/page.
const root = fileURLToPath(new URL(".", import.meta.url));
export default defineConfig({
  root,
  base: "./",
  // No React plugin: esbuild's automatic JSX runtime is all the page needs.
  esbuild: { jsx: "automatic", legalComments: "none" },
  plugins: [viteSingleFile({ removeViteModuleLoader: true })],
  build: {
    outDir: process.env.VELUNE_PAGE_OUT_DIR ?? fileURLToPath(new URL("../../build/page", import.meta.url)),
    emptyOutDir: true,
    modulePreload: { polyfill: false },
    reportCompressedSize: false,
    rollupOptions: {
      // The libraries mark their modules "use client" for server rendering,
      // which means nothing in one client bundle.
      onwarn(warning, warn) {
        if (warning.code !== "MODULE_LEVEL_DIRECTIVE") warn(warning);
      },
    },
  },
  test: {
    environment: "jsdom",
    include: ["src/**/*.test.jsx"],
    setupFiles: ["src/test-setup.js"],
    // The machine is shared; Fluent's dialog takes a while under load.
    testTimeout: 20000,
  },
});
