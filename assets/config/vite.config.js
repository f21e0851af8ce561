import { fileURLToPath } from "node:url";
import { defineConfig } from "vite";
import { viteSingleFile } from "vite-plugin-singlefile";

// The page is built into one self-contained index.html. The output folder
// comes from VELUNE_PAGE_OUT_DIR (set by the C++ build), else dist/.
const root = fileURLToPath(new URL(".", import.meta.url));
export default defineConfig({
  root,
  base: "./",
  esbuild: { jsx: "automatic" },
  plugins: [viteSingleFile()],
  build: {
    outDir: process.env.VELUNE_PAGE_OUT_DIR ?? fileURLToPath(new URL("../../build/page", import.meta.url)),
    emptyOutDir: true,
  },
  test: { environment: "jsdom" },
});
