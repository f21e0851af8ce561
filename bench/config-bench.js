// The configuration window ("/c") against a bare WebKitGTK window drawing a
// small list (bench/small-list.html through bench/webview/bare_webkit.c),
// in one run: from starting the process to the list on screen, measured the
// same way for both from outside. bench/window_colour_watch polls the
// pixels of the program's window until its primary button (#0f6cbd, the
// brand colour of the page's light theme) shows over at least 2000 pixels;
// both draw it with the list, in one frame. Velune reads a settings file of
// two custom sources, so both lists have three rows. Medians of N runs
// each, the programs taking turns, with the ratio and its goal.
// --before PATH adds an older build of velune as a row of its own.
// Needs a display; bench/config-run.sh builds the helpers and starts Xvfb.
//   node bench/config-bench.js --velune PATH --bare PATH --watch PATH
//        [--before PATH] [--runs N]
import { mkdirSync, rmSync, writeFileSync } from "node:fs";
import { loadavg } from "node:os";
import { dirname, join } from "node:path";
import { performance } from "node:perf_hooks";
import { fileURLToPath } from "node:url";

import {
  againstGoal,
  median,
  parseOptions,
  startSession,
  stopSession,
  takingTurns,
  whenPrinted,
} from "./run-support.js";
import { privateHome } from "./session-usage.js";

const options = parseOptions();
const RUNS = Number(options.runs ?? 15);
const TIMEOUT_MS = 60000;
const BRAND = "0f6cbd";
const BRAND_PIXELS = 2000;
if (!options.velune || !options.bare || !options.watch) {
  console.error(
    "usage: node bench/config-bench.js --velune PATH --bare PATH --watch PATH" +
      " [--before PATH] [--runs N]",
  );
  process.exit(2);
}
const smallList = join(dirname(fileURLToPath(import.meta.url)), "small-list.html");

const SETTINGS = {
  custom_sources: [
    { uri: "https://example.org/clock.html", name: "Clock" },
    { uri: "/home/me/pages/aquarium.html", name: "Aquarium" },
  ],
  selected_uri: "https://example.org/clock.html",
};

const velune = (name, path) => ({
  name,
  start(env) {
    mkdirSync(join(env.XDG_CONFIG_HOME, "velune"), { recursive: true });
    writeFileSync(join(env.XDG_CONFIG_HOME, "velune", "config.json"), JSON.stringify(SETTINGS));
    return { path, args: ["/c"] };
  },
});

const bare = (name, flags) => ({
  name,
  start: () => ({ path: options.bare, args: ["--size=640x480", ...flags, smallList] }),
});

const PROGRAMS = [
  bare("bare WebKitGTK list", []),
  velune("Velune /c", options.velune),
  ...(options.before ? [velune("Velune /c before", options.before)] : []),
  // As Velune draws without a GPU: what the program itself adds. No goal.
  bare("bare, no compositing", ["--no-compositing"]),
];

async function runOnce(program) {
  const { home, env } = privateHome("velune-config-bench-");
  const { path, args } = program.start(env);
  const started = performance.now();
  const session = startSession(path, args, env);
  const watch = startSession(options.watch, [String(session.child.pid), BRAND, String(BRAND_PIXELS), String(TIMEOUT_MS)]);
  try {
    return await whenPrinted(watch.child, "seen\n", started, `the watch of ${program.name}`, TIMEOUT_MS);
  } finally {
    await stopSession(watch);
    await stopSession(session);
    rmSync(home, { recursive: true, force: true });
  }
}

const load = () => loadavg().map((value) => value.toFixed(2)).join(" ");
const loadAtStart = load();
console.log(`Velune "/c" against a bare WebKitGTK window drawing a small list: start to the list on screen, ${RUNS} runs each`);
// One unmeasured run each, so all start with warm file caches.
for (const program of PROGRAMS) await runOnce(program);
const times = await takingTurns(PROGRAMS, RUNS, runOnce);
const medians = times.map(median);
PROGRAMS.forEach((program, i) => {
  const spread = `(${Math.min(...times[i]).toFixed(0)}-${Math.max(...times[i]).toFixed(0)})`;
  console.log(`  ${program.name.padEnd(30)}${`${medians[i].toFixed(0)} ms`.padStart(9)}  ${spread}`);
});
console.log(`  ${"Velune /c / bare".padEnd(30)}${againstGoal(medians[1] / medians[0], 1.15)}`);
PROGRAMS.slice(2).forEach((program, i) => {
  console.log(`  ${`${program.name} / bare`.padEnd(30)}${(medians[i + 2] / medians[0]).toFixed(3)}x`);
});
console.log(`Load average (1, 5, 15 min): ${loadAtStart} at the start, ${load()} at the end`);
