// The rotation on screen ("/s" at 1920 x 1080, $DISPLAY) against one page
// that never changes, in one run:
// - CPU between changes: two animated pages taking turns every 15 s against
//   the first of them alone, medians of N runs each (taking turns). A change
//   ends when the outgoing page's web process ends; "between changes" is
//   from 2 s after one change ends until the next page's web process starts
//   (4 s before its turn). Goal: <= 1.05x the single page (over the same
//   lengths of time in its run).
// - Memory: the highest resident and proportional memory of the process
//   tree sampled every 100 ms through the changes of that run.
// - Growth: the two pages at the smallest time (2 s) for M changes; the
//   highest memory (PSS and RSS) over the turn after the first change
//   against that over the turn after the last. Goal: <= 1.10x.
// --runs 0 leaves the CPU part out. Each CPU run first waits until the
// first page is on screen (bench/window_colour_watch): a settings file the
// program does not take would show the default saver instead, and the run
// would measure another page.
// Needs a display ($DISPLAY); bench/rotation-run.sh builds and starts Xvfb.
//   node bench/rotation-bench.js --velune PATH --watch PATH [--runs N] [--changes M]
import { mkdirSync, rmSync, writeFileSync } from "node:fs";
import { join } from "node:path";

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
import { privateHome, sessionUsage, webProcesses } from "./session-usage.js";

const options = parseOptions();
const RUNS = Number(options.runs ?? 3);
const CHANGES = Number(options.changes ?? 100);
const CPU_SECONDS = 15;
const CPU_SPAN_MS = 70000;
const COLOURS = ["3060c0", "30a040"];
// Pixels of the first page's colour that show it is on screen: the middle
// of its gradient, a few hundred pixels at 1920 x 1080.
const FIRST_PAGE_PIXELS = 200;
const SHOWN_WITHIN_MS = 30000;
if (!options.velune || !options.watch) {
  console.error(
    "usage: node bench/rotation-bench.js --velune PATH --watch PATH [--runs N] [--changes M]",
  );
  process.exit(2);
}

// A page that keeps drawing, as dashboards and savers do: a slowly moving
// gradient in the colour given.
const animatedPage = (colour) => `<!doctype html><html><head><meta charset="utf-8">
<style>html,body{margin:0;height:100%;overflow:hidden;background:#000}
div{position:absolute;width:40%;height:40%;border-radius:50%;
background:radial-gradient(${colour},#000);animation:move 6s linear infinite alternate}
@keyframes move{from{left:0;top:0}to{left:60%;top:60%}}</style></head>
<body><div></div></body></html>`;

// The settings of one run in a fresh home: the rotation of the two pages,
// or the first alone in the configuration.
function home(pages, seconds) {
  const { home: folder, env } = privateHome("velune-rotation-bench-");
  const files = COLOURS.map((colour, i) => {
    const path = join(folder, `page-${i}.html`);
    writeFileSync(path, animatedPage(`#${colour}`));
    return `file://${path}`;
  });
  mkdirSync(join(folder, "config", "velune"), { recursive: true });
  if (pages === 1) {
    writeFileSync(
      join(folder, "config", "velune", "config.json"),
      JSON.stringify({
        custom_sources: [{ uri: files[0], name: "page 0" }],
        selected_uri: files[0],
      }),
    );
  } else {
    writeFileSync(
      join(folder, "config", "velune", "rotation.json"),
      JSON.stringify({
        enabled: true,
        pages: files.map((uri) => ({ uri, seconds })),
      }),
    );
  }
  return { folder, env };
}

// The web processes of the session, by pid.
function webProcessIds(session) {
  return new Set(webProcesses(session).map((process) => process.pid));
}

// Samples the session every 100 ms for `spanMs` (or until `changes` changes
// have ended): [{ at, usage, changeEnded, loadStarted }].
async function sample(session, spanMs, changes = Infinity) {
  const samples = [];
  const start = Date.now();
  let before = webProcessIds(session);
  let ended = 0;
  while (Date.now() - start < spanMs && ended < changes) {
    await sleep(100);
    const now = webProcessIds(session);
    const changeEnded = [...before].some((pid) => !now.has(pid));
    const loadStarted = [...now].some((pid) => !before.has(pid));
    if (changeEnded) ended += 1;
    before = now;
    samples.push({ at: Date.now() - start, usage: sessionUsage(session), changeEnded, loadStarted });
  }
  return samples;
}

// Waits until the session's window shows the first page.
async function firstPageShown(session, layout) {
  const started = performance.now();
  const pid = String(session.child.pid);
  const args = [pid, COLOURS[0], String(FIRST_PAGE_PIXELS), String(SHOWN_WITHIN_MS)];
  const watch = startSession(options.watch, args, process.env);
  const what = `the first page of "${layout.name}"`;
  try {
    await whenPrinted(watch.child, "seen\n", started, what, SHOWN_WITHIN_MS);
  } finally {
    await stopSession(watch);
  }
}

async function cpuRun(layout) {
  const { folder, env } = home(layout.pages, CPU_SECONDS);
  try {
    const session = startSession(options.velune, ["/s"], env);
    try {
      await firstPageShown(session, layout);
    } catch (error) {
      await stopSession(session);
      throw error;
    }
    await sleep(3000);
    const samples = await sample(session.child.pid, CPU_SPAN_MS);
    await stopSession(session);
    const ends = samples.filter((s) => s.changeEnded).map((s) => s.at);
    const loads = samples.filter((s) => s.loadStarted).map((s) => s.at);
    // Spans between changes; the single page has none, so spans as long
    // from its steady run.
    const spans = [];
    if (layout.pages === 1) {
      for (let at = 2000; at + 16000 < CPU_SPAN_MS; at += 16000) spans.push([at, at + 9000]);
    } else {
      for (const end of ends) {
        const next = loads.find((at) => at > end + 2000);
        if (next !== undefined) spans.push([end + 2000, next - 200]);
      }
    }
    let ticks = 0;
    let seconds = 0;
    for (const [from, to] of spans) {
      const first = samples.find((s) => s.at >= from);
      const last = [...samples].reverse().find((s) => s.at <= to);
      if (!first || !last || last.at <= first.at) continue;
      ticks += last.usage.ticks - first.usage.ticks;
      seconds += (last.at - first.at) / 1000;
    }
    const highest = (key) => Math.max(...samples.map((s) => s.usage[key])) / 1024;
    return {
      cpu: cpuShare({ ticks: 0 }, { ticks }, seconds),
      seconds,
      changes: ends.length,
      rssMb: highest("rssKb"),
      pssMb: highest("pssKb"),
    };
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}

// The highest memory over a whole turn, a change included.
const highestOf = (samples) => ({
  rssKb: Math.max(...samples.map((s) => s.usage.rssKb)),
  pssKb: Math.max(...samples.map((s) => s.usage.pssKb)),
});

// Memory over the turn after the first change and over the turn after the
// last of `CHANGES` (the next page loads at once, so each turn holds both
// pages for a while).
async function growthRun() {
  const { folder, env } = home(2, 2);
  try {
    const session = startSession(options.velune, ["/s"], env);
    const pid = session.child.pid;
    await sleep(2000);
    await sample(pid, 60000, 1);
    const first = highestOf(await sample(pid, 60000, 1));
    await sample(pid, CHANGES * 10000, CHANGES - 2);
    const last = highestOf(await sample(pid, 60000, 1));
    await stopSession(session);
    return { first, last };
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}

const LAYOUTS = [
  { name: "one page", pages: 1 },
  { name: "rotation", pages: 2 },
];

console.log(`Velune "/s" at 1920x1080: a rotation of two pages every ${CPU_SECONDS} s against`);
console.log(`the first page alone, ${RUNS} runs each of ${CPU_SPAN_MS / 1000} s; then ${CHANGES} changes`);
if (RUNS > 0) {
  const results = await takingTurns(LAYOUTS, RUNS, cpuRun);
  const figures = results.map((runs) => ({
    cpu: median(runs.map((r) => r.cpu)),
    changes: median(runs.map((r) => r.changes)),
    seconds: median(runs.map((r) => r.seconds)),
    rssMb: median(runs.map((r) => r.rssMb)),
    pssMb: median(runs.map((r) => r.pssMb)),
  }));
  const row = (...cells) => `  ${cells[0].padEnd(12)}${cells.slice(1).map((c) => c.padStart(16)).join("")}`;
  console.log(row("", "CPU between", "measured", "changes seen", "highest RSS", "highest PSS"));
  LAYOUTS.forEach((layout, i) => {
    const f = figures[i];
    console.log(
      row(
        layout.name,
        `${(f.cpu * 100).toFixed(1)} %`,
        `${f.seconds.toFixed(0)} s`,
        `${f.changes}`,
        `${f.rssMb.toFixed(0)} MB`,
        `${f.pssMb.toFixed(0)} MB`,
      ),
    );
  });
  console.log(`  CPU between changes: ${againstGoal(figures[1].cpu / figures[0].cpu, 1.05)}`);
}

const growth = await growthRun();
const mb = (kb) => `${(kb / 1024).toFixed(0)} MB`;
console.log(
  `  the turn after the first change: RSS ${mb(growth.first.rssKb)}, PSS ${mb(growth.first.pssKb)};` +
    ` after change ${CHANGES}: RSS ${mb(growth.last.rssKb)}, PSS ${mb(growth.last.pssKb)}`,
);
console.log(`  memory after ${CHANGES} changes (PSS): ${againstGoal(growth.last.pssKb / growth.first.pssKb, 1.1)}`);
console.log(`  memory after ${CHANGES} changes (RSS): ${againstGoal(growth.last.rssKb / growth.first.rssKb, 1.1)}`);
