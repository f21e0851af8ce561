// Memory of the show mode ("/s", default saver) on two monitors against one,
// in one run: each layout is a nested X server (Xephyr with Xinerama) inside
// $DISPLAY, 1920 x 1080 alone or with a second head of 1280 x 1024 beside
// it. Every monitor has its own window and web view, so the second one
// costs about one more web process. Medians over N runs each (the layouts
// take turns) of the process tree's resident memory (RSS) and proportional
// memory (PSS: shared pages split among the processes) 10 s after the
// start, with the ratio two / one.
// Needs a display ($DISPLAY); bench/monitors-run.sh builds and starts Xvfb.
//   node bench/monitors-bench.js --velune PATH [--runs N]
import { spawn } from "node:child_process";
import { existsSync, rmSync } from "node:fs";

import {
  median,
  parseOptions,
  sleep,
  startSession,
  stopSession,
  takingTurns,
} from "./run-support.js";
import { privateHome, sessionUsage } from "./session-usage.js";

const options = parseOptions();
const RUNS = Number(options.runs ?? 5);
const SAMPLE_AT_MS = 10000;
if (!options.velune) {
  console.error("usage: node bench/monitors-bench.js --velune PATH [--runs N]");
  process.exit(2);
}

const LAYOUTS = [
  { name: "one monitor", screens: ["1920x1080"] },
  { name: "two monitors", screens: ["1920x1080", "1280x1024"] },
];

const socketOf = (number) => `/tmp/.X11-unix/X${number}`;

async function until(condition, timeoutMs, what) {
  for (const end = Date.now() + timeoutMs; Date.now() < end; await sleep(50)) {
    if (condition()) return;
  }
  throw new Error(`${what}: timed out`);
}

// A nested server on a free display number: { display, stop }.
async function startXephyr(screens) {
  for (let number = 230; number < 290; number += 1) {
    if (existsSync(socketOf(number)) || existsSync(`/tmp/.X${number}-lock`)) continue;
    const args = [`:${number}`, "+xinerama", "-nolisten", "tcp", "-noreset"];
    for (const size of screens) args.push("-screen", size);
    const server = spawn("Xephyr", args, { stdio: "ignore" });
    let ended = false;
    server.on("exit", () => (ended = true));
    await until(() => existsSync(socketOf(number)) || ended, 10000, "Xephyr");
    if (ended) continue;
    const stop = async () => {
      server.kill("SIGTERM");
      await until(() => ended, 10000, "Xephyr's end");
    };
    return { display: `:${number}`, stop };
  }
  throw new Error("no free display number for Xephyr");
}

async function measure(layout) {
  const nested = await startXephyr(layout.screens);
  // No settings file: the default saver on every monitor.
  const { home, env } = privateHome("velune-monitors-bench-");
  try {
    const session = startSession(options.velune, ["/s"], { ...env, DISPLAY: nested.display });
    await sleep(SAMPLE_AT_MS);
    const usage = sessionUsage(session.child.pid);
    await stopSession(session);
    return { rssMb: usage.rssKb / 1024, pssMb: usage.pssKb / 1024 };
  } finally {
    await nested.stop();
    rmSync(home, { recursive: true, force: true });
  }
}

console.log(`Velune "/s" with the default saver, one monitor against two: ${RUNS} runs each`);
// One unmeasured run, so both layouts start with warm file caches.
await measure(LAYOUTS[0]);
const results = await takingTurns(LAYOUTS, RUNS, measure);
const figures = results.map((runs) => ({
  rssMb: median(runs.map((r) => r.rssMb)),
  pssMb: median(runs.map((r) => r.pssMb)),
}));
const row = (name, rss, pss) => `  ${name.padEnd(14)}${rss.padStart(14)}${pss.padStart(14)}`;
console.log(row("", "RSS at 10 s", "PSS at 10 s"));
LAYOUTS.forEach((layout, i) => {
  const f = figures[i];
  console.log(row(layout.name, `${f.rssMb.toFixed(1)} MB`, `${f.pssMb.toFixed(1)} MB`));
});
const [one, two] = figures;
console.log(
  row("ratio", `${(two.rssMb / one.rssMb).toFixed(3)}x`, `${(two.pssMb / one.pssMb).toFixed(3)}x`),
);
console.log(
  row(
    "second monitor",
    `+${(two.rssMb - one.rssMb).toFixed(1)} MB`,
    `+${(two.pssMb - one.pssMb).toFixed(1)} MB`,
  ),
);
