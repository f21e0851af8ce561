// Velune's screen saver ("/s" with the default saver) against a bare
// WebKitGTK window loading the same page (bench/webview/bare_webkit.c), in
// one run, on an X server whose screen is the bare window's size, so both
// draw the same area. Medians (the two programs take turns), printed with
// the ratio Velune / bare:
//   - start to ready, over N short runs each: from starting the process to
//     the page's DOMContentLoaded reaching native code. Velune's ready
//     handler gives its window the keyboard focus (bench/saver_focus_watch
//     sees it); the bare program prints "first-call" when the page posts on
//     DOMContentLoaded.
//   - over M runs of 15 s each: resident memory of the process tree (the
//     program and WebKit's processes) 5 s after the start, and its CPU time
//     from 5 s to 15 s after the start as a share of one core.
// Needs a display ($DISPLAY); bench/saver-run.sh builds and starts Xvfb.
//   node bench/saver-bench.js --velune PATH --bare PATH --watch PATH
//                             [--runs N] [--long-runs M]
import { execSync, spawn } from "node:child_process";
import { readFileSync, rmSync, writeFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { performance } from "node:perf_hooks";
import { fileURLToPath } from "node:url";

import { privateHome, sessionUsage } from "./session-usage.js";

const options = Object.fromEntries(
  process.argv.slice(2).reduce((pairs, arg, i, all) => {
    if (arg.startsWith("--")) pairs.push([arg.slice(2), all[i + 1]]);
    return pairs;
  }, []),
);
const RUNS = Number(options.runs ?? 15);
const LONG_RUNS = Number(options["long-runs"] ?? 5);
const MEMORY_AT_MS = 5000;
const CPU_FROM_MS = 5000;
const CPU_TO_MS = 15000;
const READY_TIMEOUT_MS = 60000;
if (!options.velune || !options.bare || !options.watch) {
  console.error(
    "usage: node bench/saver-bench.js --velune PATH --bare PATH --watch PATH" +
      " [--runs N] [--long-runs M]",
  );
  process.exit(2);
}
const CLOCK_TICKS = Number(execSync("getconf CLK_TCK").toString().trim());

// The default saver as Velune carries it, with the bare program's signal
// registered first in the head, as Velune's guard registers its own before
// the page's scripts run.
const root = join(dirname(fileURLToPath(import.meta.url)), "..");
const saverPage = readFileSync(join(root, "assets/screensavers/default/index.html"), "utf8");
const signal =
  "<script>document.addEventListener('DOMContentLoaded', function () {" +
  " window.webkit.messageHandlers.first.postMessage(0); });</script>";
const barePage = saverPage.replace("<head>", `<head>\n  ${signal}`);
if (barePage === saverPage) throw new Error("the default saver page has no <head>");

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Resolves with the time since `started` once the process prints the line.
function whenPrinted(child, line, started, what) {
  return new Promise((resolve, reject) => {
    let output = "";
    child.stdout.on("data", (chunk) => {
      output += chunk;
      if (output.includes(line)) resolve(performance.now() - started);
    });
    child.on("exit", () => reject(new Error(`${what} ended before ready`)));
    setTimeout(() => reject(new Error(`${what}: no ready`)), READY_TIMEOUT_MS);
  });
}

const PROGRAMS = [
  {
    name: "bare WebKitGTK",
    start(home) {
      const file = join(home, "default-saver.html");
      writeFileSync(file, barePage);
      return { path: options.bare, args: [file] };
    },
    ready: (child, started) => whenPrinted(child, "first-call\n", started, "bare WebKitGTK"),
  },
  {
    name: "Velune /s",
    // No settings file: the default saver.
    start: () => ({ path: options.velune, args: ["/s"] }),
    ready(child, started) {
      const watch = spawn(options.watch, [String(child.pid), String(READY_TIMEOUT_MS)], {
        stdio: ["ignore", "pipe", "inherit"],
      });
      return whenPrinted(watch, "focus\n", started, "the focus watch");
    },
  },
];

async function stop(child, exited) {
  try {
    process.kill(-child.pid, "SIGTERM");
  } catch {
    // Gone already.
  }
  const killer = setTimeout(() => {
    try {
      process.kill(-child.pid, "SIGKILL");
    } catch {
      // Gone already.
    }
  }, 3000);
  await exited;
  clearTimeout(killer);
  // WebKit's processes follow their parent out.
  for (let i = 0; i < 100 && sessionUsage(child.pid).rssKb > 0; i += 1) await sleep(20);
}

// Start to ready; with `long`, also memory and CPU.
async function runOnce(program, { long }) {
  const { home, env } = privateHome("velune-saver-bench-");
  const { path, args } = program.start(home);
  const started = performance.now();
  // Detached: a session of its own, so WebKit's processes are counted too.
  const child = spawn(path, args, { detached: true, env, stdio: ["ignore", "pipe", "ignore"] });
  const exited = new Promise((resolve) => child.on("exit", resolve));
  try {
    const readyMs = await program.ready(child, started);
    if (!long) return { readyMs };
    const at = (ms) => sleep(Math.max(0, started + ms - performance.now()));
    await at(MEMORY_AT_MS);
    const first = sessionUsage(child.pid);
    await at(CPU_TO_MS);
    const last = sessionUsage(child.pid);
    const cpuShare =
      (last.ticks - first.ticks) / CLOCK_TICKS / ((CPU_TO_MS - CPU_FROM_MS) / 1000);
    return { readyMs, rssMb: first.rssKb / 1024, cpuShare };
  } finally {
    await stop(child, exited);
    rmSync(home, { recursive: true, force: true });
  }
}

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};

// Each program N (or M) times, taking turns.
async function series(count, long) {
  const results = PROGRAMS.map(() => []);
  for (let run = 0; run < count; run += 1) {
    const order = run % 2 === 0 ? [0, 1] : [1, 0];
    for (const i of order) results[i].push(await runOnce(PROGRAMS[i], { long }));
  }
  return results;
}

console.log(
  `Velune "/s" with the default saver against bare WebKitGTK: start to ready over ${RUNS}` +
    ` runs each, memory and CPU over ${LONG_RUNS} runs of 15 s each`,
);
// One unmeasured run each, so both start with warm file caches.
for (const program of PROGRAMS) await runOnce(program, { long: false });
const short = await series(RUNS, false);
const long = await series(LONG_RUNS, true);
const figures = PROGRAMS.map((_, i) => {
  const ready = short[i].map((r) => r.readyMs);
  return {
    readyMs: median(ready),
    readySpread: [Math.min(...ready), Math.max(...ready)],
    rssMb: median(long[i].map((r) => r.rssMb)),
    cpuShare: median(long[i].map((r) => r.cpuShare)),
  };
});

const row = (name, ready, spread, memory, cpu) =>
  `  ${name.padEnd(16)}${ready.padStart(15)}${spread.padStart(14)}${memory.padStart(13)}` +
  `${cpu.padStart(21)}`;
console.log(row("", "start to ready", "(min-max)", "RSS at 5 s", "CPU 5-15 s (1 core)"));
PROGRAMS.forEach((program, i) => {
  const f = figures[i];
  console.log(
    row(
      program.name,
      `${f.readyMs.toFixed(0)} ms`,
      `(${f.readySpread.map((ms) => ms.toFixed(0)).join("-")})`,
      `${f.rssMb.toFixed(1)} MB`,
      `${(f.cpuShare * 100).toFixed(1)} %`,
    ),
  );
});
const [bare, velune] = figures;
console.log(
  row(
    "ratio",
    `${(velune.readyMs / bare.readyMs).toFixed(3)}x`,
    "",
    `${(velune.rssMb / bare.rssMb).toFixed(3)}x`,
    `${(velune.cpuShare / bare.cpuShare).toFixed(3)}x`,
  ),
);
console.log("  target: start to ready and memory within 1.1x");
