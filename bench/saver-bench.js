// Velune's screen saver ("/s" with the default saver) against a bare
// WebKitGTK window loading the same page with WebKit's defaults
// (bench/webview/bare_webkit.c) and against Chromium in kiosk mode on the
// same page, in one run, each full screen on the X server ($DISPLAY; its
// size given by --size). Medians (the programs take turns), with the ratios
// and the goals:
// A second bare window with WebKit's compositing off, as Velune draws
// without a GPU, shows what the program itself adds; it has no goal.
//   - start to ready, over N short runs of Velune and the bare windows: from
//     starting the process to the page's DOMContentLoaded reaching native
//     code. Velune's ready handler gives its window the keyboard focus
//     (bench/saver_focus_watch sees it); the bare program prints
//     "first-call" when the page posts on DOMContentLoaded.
//   - over M long runs of each program: resident memory of the process tree
//     (the program and its engine's processes) 5 s after the start, its CPU
//     time from 5 s to 15 s as a share of one core, and its CPU time over
//     10 s while a window of another program covers the whole screen
//     (bench/cover_window), from 2 s after it appeared.
// Chromium gets the quiet and offline switches of the browser tests but
// not --disable-gpu: like Velune, it decides for itself how to draw on a
// machine without a GPU. Its user data go to a fresh folder each run.
// --before PATH adds an older build of velune as a row of its own.
// Needs a display; bench/saver-run.sh builds the helpers and starts Xvfb.
//   node bench/saver-bench.js --velune PATH --bare PATH --watch PATH
//        --cover PATH --size WxH [--chromium PATH] [--before PATH]
//        [--runs N] [--long-runs M]
import { existsSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { loadavg } from "node:os";
import { dirname, join } from "node:path";
import { performance } from "node:perf_hooks";
import { fileURLToPath, pathToFileURL } from "node:url";

import { CHROMIUM_ARGS } from "../tests/browser/support/chromium.js";
import {
  againstGoal,
  cpuShare,
  median,
  parseOptions,
  sleep,
  startSession,
  stopSession,
  takingTurns,
  whenPrinted,
} from "./run-support.js";
import { privateHome, sessionUsage } from "./session-usage.js";

const options = parseOptions();
const RUNS = Number(options.runs ?? 15);
const LONG_RUNS = Number(options["long-runs"] ?? 5);
const MEMORY_AT_MS = 5000;
const CPU_FROM_MS = 5000;
const CPU_TO_MS = 15000;
const COVER_SETTLE_MS = 2000;
const COVERED_CPU_MS = 10000;
const READY_TIMEOUT_MS = 60000;
if (!options.velune || !options.bare || !options.watch || !options.cover || !options.size) {
  console.error(
    "usage: node bench/saver-bench.js --velune PATH --bare PATH --watch PATH --cover PATH" +
      " --size WxH [--chromium PATH] [--before PATH] [--runs N] [--long-runs M]",
  );
  process.exit(2);
}
const chromiumPath = options.chromium ?? "/usr/bin/chromium";
if (!existsSync(chromiumPath)) {
  console.error(`${chromiumPath} is missing: install Debian's chromium package`);
  process.exit(2);
}

// The default saver as Velune carries it; for the bare window, with its
// signal registered first in the head, as Velune's guard registers its own
// before the page's scripts run.
const root = join(dirname(fileURLToPath(import.meta.url)), "..");
const saverPage = readFileSync(join(root, "assets/screensavers/default/index.html"), "utf8");
const signal =
  "<script>document.addEventListener('DOMContentLoaded', function () {" +
  " window.webkit.messageHandlers.first.postMessage(0); });</script>";
const barePage = saverPage.replace("<head>", `<head>\n  ${signal}`);
if (barePage === saverPage) throw new Error("the default saver page has no <head>");

// Velune's ready, seen from outside: its window takes the keyboard focus.
function focusTaken(child, started) {
  const watch = startSession(options.watch, [String(child.pid), String(READY_TIMEOUT_MS)]);
  return whenPrinted(watch.child, "focus\n", started, "the focus watch", READY_TIMEOUT_MS);
}

const velune = (name, path) => ({
  name,
  // No settings file: the default saver.
  start: () => ({ path, args: ["/s"] }),
  ready: focusTaken,
});

const bare = (name, flags) => ({
  name,
  start(home) {
    const file = join(home, "default-saver.html");
    writeFileSync(file, barePage);
    return { path: options.bare, args: [`--size=${options.size}`, ...flags, file] };
  },
  ready: (child, started) => whenPrinted(child, "first-call\n", started, name, READY_TIMEOUT_MS),
});

const PROGRAMS = [
  bare("bare WebKitGTK", []),
  bare("bare, no compositing", ["--no-compositing"]),
  velune("Velune /s", options.velune),
  ...(options.before ? [velune("Velune /s before", options.before)] : []),
  {
    name: "Chromium --kiosk",
    start(home) {
      const file = join(home, "default-saver.html");
      writeFileSync(file, saverPage);
      const quiet = CHROMIUM_ARGS.filter((arg) => arg !== "--disable-gpu");
      const args = [...quiet, "--kiosk", `--user-data-dir=${join(home, "chromium")}`];
      return { path: chromiumPath, args: [...args, pathToFileURL(file).href] };
    },
  },
];
const BARE = 0;
const CHROMIUM = PROGRAMS.length - 1;

// One run: start to ready, or (long) memory, CPU, and CPU while covered.
async function runOnce(program, long) {
  const { home, env } = privateHome("velune-saver-bench-");
  const { path, args } = program.start(home);
  const started = performance.now();
  const session = startSession(path, args, env);
  let cover = null;
  try {
    if (!long) return { readyMs: await program.ready(session.child, started) };
    const at = (ms) => sleep(Math.max(0, started + ms - performance.now()));
    await at(MEMORY_AT_MS);
    const first = sessionUsage(session.child.pid);
    await at(CPU_TO_MS);
    const last = sessionUsage(session.child.pid);

    cover = startSession(options.cover, []);
    await whenPrinted(cover.child, "covered\n", performance.now(), "the covering window");
    await sleep(COVER_SETTLE_MS);
    const coveredFirst = sessionUsage(session.child.pid);
    await sleep(COVERED_CPU_MS);
    const coveredLast = sessionUsage(session.child.pid);
    return {
      rssMb: first.rssKb / 1024,
      cpu: cpuShare(first, last, (CPU_TO_MS - CPU_FROM_MS) / 1000),
      coveredCpu: cpuShare(coveredFirst, coveredLast, COVERED_CPU_MS / 1000),
    };
  } finally {
    if (cover) await stopSession(cover);
    await stopSession(session);
    rmSync(home, { recursive: true, force: true });
  }
}

const load = () => loadavg().map((value) => value.toFixed(2)).join(" ");
const loadAtStart = load();
const starters = PROGRAMS.filter((program) => program.ready);
console.log(
  `Velune "/s" with the default saver at ${options.size}: start to ready over ${RUNS} runs` +
    ` each of ${starters.map((p) => p.name).join(", ")}; memory and CPU over ${LONG_RUNS}` +
    ` runs of ${(CPU_TO_MS + COVER_SETTLE_MS + COVERED_CPU_MS) / 1000} s each of every program`,
);
// One unmeasured run each, so all start with warm file caches.
for (const program of starters) await runOnce(program, false);
const short = await takingTurns(starters, RUNS, (program) => runOnce(program, false));
const long = await takingTurns(PROGRAMS, LONG_RUNS, (program) => runOnce(program, true));

const figures = PROGRAMS.map((program, i) => {
  const ready = program.ready ? short[starters.indexOf(program)].map((r) => r.readyMs) : null;
  return {
    readyMs: ready ? median(ready) : null,
    readySpread: ready ? [Math.min(...ready), Math.max(...ready)] : null,
    rssMb: median(long[i].map((r) => r.rssMb)),
    cpu: median(long[i].map((r) => r.cpu)),
    coveredCpu: median(long[i].map((r) => r.coveredCpu)),
  };
});

const row = (cells) =>
  "  " + cells.map((cell, i) => (i === 0 ? cell.padEnd(22) : cell.padStart(i === 2 ? 14 : 15))).join("");
console.log(row(["", "start to ready", "(min-max)", "RSS at 5 s", "CPU 5-15 s", "CPU covered"]));
PROGRAMS.forEach((program, i) => {
  const f = figures[i];
  console.log(
    row([
      program.name,
      f.readyMs === null ? "-" : `${f.readyMs.toFixed(0)} ms`,
      f.readySpread === null ? "" : `(${f.readySpread.map((ms) => ms.toFixed(0)).join("-")})`,
      `${f.rssMb.toFixed(1)} MB`,
      `${(f.cpu * 100).toFixed(1)} %`,
      `${(f.coveredCpu * 100).toFixed(1)} %`,
    ]),
  );
});
const [bareFigures, chromium] = [figures[BARE], figures[CHROMIUM]];
const goal = (what, value, limit, unit, digits) =>
  console.log(`  ${what.padEnd(36)}${againstGoal(value, limit, unit, digits)}`);
PROGRAMS.forEach((program, i) => {
  if (!program.name.startsWith("Velune")) return;
  const ours = figures[i];
  console.log(`Goals of ${program.name} (CPU as a share of one core, process trees):`);
  goal("start to ready, against bare", ours.readyMs / bareFigures.readyMs, 1.1);
  goal("CPU, against bare", ours.cpu / bareFigures.cpu, 0.6);
  goal("CPU, against Chromium", ours.cpu / chromium.cpu, 1.0);
  goal("memory, against bare", ours.rssMb / bareFigures.rssMb, 0.85);
  goal("CPU while covered", ours.coveredCpu * 100, 2, " %", 1);
});
console.log(`Load average (1, 5, 15 min): ${loadAtStart} at the start, ${load()} at the end`);
