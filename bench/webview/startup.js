// Start-up of a window through Velune's web-view layer, platform layer and
// web-view handle (tests/e2e/layers/webview_probe), against a minimal
// WebKitGTK program (bench/webview/bare_webkit.c) doing the same in the same run: open an
// 800 x 600 window, load a page from a data address, and hear from the
// page's first script. Figures per page size, medians of N runs each (the
// two programs take turns), printed with the ratio ours / bare:
//   - time from starting the process to the first call reaching native code
//   - peak resident memory of the process tree (the program and WebKit's
//     processes), sampled until the page has settled.
// Needs a display ($DISPLAY); bench/webview/run.sh builds and starts Xvfb.
//   node bench/webview/startup.js --probe PATH --bare PATH [--runs N]
import { spawn } from "node:child_process";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { performance } from "node:perf_hooks";
import { privateHome, sessionUsage } from "../session-usage.js";

const options = Object.fromEntries(
  process.argv.slice(2).reduce((pairs, arg, i, all) => {
    if (arg.startsWith("--")) pairs.push([arg.slice(2), all[i + 1]]);
    return pairs;
  }, []),
);
const RUNS = Number(options.runs ?? 10);
const SETTLE_MS = 500; // after the first call, while memory is still sampled
const SAMPLE_MS = 10;
const TIMEOUT_MS = 60000;
if (!options.probe || !options.bare) {
  console.error("usage: node bench/webview/startup.js --probe PATH --bare PATH [--runs N]");
  process.exit(2);
}

// The same page for both, but for the call its first script makes.
function page(firstCall, padding) {
  return `<!doctype html><html><head><meta charset="utf-8"><script>${firstCall}</script>
<style>body { margin: 0; background: #102030; color: #e0e0e0; font: 24px sans-serif; }</style>
</head><body><h1>Start-up bench</h1><!--${padding}--></body></html>`;
}

// About the configuration page's size: 1 MB of text, 3 MB once encoded.
const PAGES = [
  { name: "small page (1 KB)", padding: "" },
  { name: "large page (1 MB)", padding: "<a href='x'>{}</a> ".repeat(1024 * 1024 / 20) },
];

const PROGRAMS = [
  {
    name: "bare WebKitGTK",
    path: options.bare,
    firstCall: "window.webkit.messageHandlers.first.postMessage(0);",
    args: (file) => [file],
    marker: "first-call\n",
  },
  {
    name: "Velune layers",
    path: options.probe,
    firstCall: 'report("first");',
    args: (file) => ["--place=0,0,800,600", "--size=800,600", `--page=${file}`],
    marker: 'report ["first"]\n',
  },
];

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

async function runOnce(program, file) {
  const { home, env } = privateHome("velune-bench-");
  const started = performance.now();
  // Detached: a session of its own, so WebKit's processes are counted too.
  const child = spawn(program.path, program.args(file), {
    detached: true,
    env,
    stdio: ["ignore", "pipe", "ignore"],
  });
  const exited = new Promise((resolve) => child.on("exit", resolve));
  let peakKb = 0;
  const sampler = setInterval(() => {
    peakKb = Math.max(peakKb, sessionUsage(child.pid).rssKb);
  }, SAMPLE_MS);
  try {
    const firstCallMs = await new Promise((resolve, reject) => {
      let output = "";
      child.stdout.on("data", (chunk) => {
        output += chunk;
        if (output.includes(program.marker)) resolve(performance.now() - started);
      });
      exited.then(() => reject(new Error(`${program.name} ended before the first call`)));
      setTimeout(() => reject(new Error(`${program.name}: no first call`)), TIMEOUT_MS);
    });
    await sleep(SETTLE_MS);
    peakKb = Math.max(peakKb, sessionUsage(child.pid).rssKb);
    return { firstCallMs, peakKb };
  } finally {
    clearInterval(sampler);
    try {
      process.kill(-child.pid, "SIGTERM");
    } catch {
      // Gone already.
    }
    await exited;
    rmSync(home, { recursive: true, force: true });
  }
}

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};

const dir = mkdtempSync(join(tmpdir(), "velune-bench-pages-"));
try {
  console.log(`Start-up through the layers against bare WebKitGTK, ${RUNS} runs each`);
  for (const { name, padding } of PAGES) {
    const files = PROGRAMS.map((program, i) => {
      const file = join(dir, `page-${i}.html`);
      writeFileSync(file, page(program.firstCall, padding));
      return file;
    });
    // One unmeasured run each, so both start with warm file caches.
    for (let i = 0; i < PROGRAMS.length; i += 1) await runOnce(PROGRAMS[i], files[i]);
    const results = PROGRAMS.map(() => []);
    for (let run = 0; run < RUNS; run += 1) {
      const order = run % 2 === 0 ? [0, 1] : [1, 0];
      for (const i of order) results[i].push(await runOnce(PROGRAMS[i], files[i]));
    }
    const figures = results.map((list) => ({
      ms: median(list.map((r) => r.firstCallMs)),
      mb: median(list.map((r) => r.peakKb)) / 1024,
    }));
    console.log(`\n${name}`);
    PROGRAMS.forEach((program, i) => {
      console.log(
        `  ${program.name.padEnd(16)} first call ${figures[i].ms.toFixed(0).padStart(5)} ms` +
          `   peak RSS ${figures[i].mb.toFixed(1).padStart(6)} MB`,
      );
    });
    console.log(
      `  ratio (ours / bare) time ${(figures[1].ms / figures[0].ms).toFixed(3)}x` +
        `   memory ${(figures[1].mb / figures[0].mb).toFixed(3)}x`,
    );
  }
} finally {
  rmSync(dir, { recursive: true, force: true });
}
