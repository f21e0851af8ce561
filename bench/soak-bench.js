// A long run of the show mode ("/s") at 1920 x 1080: the default saver and
// a heavier page (bench/soak-canvas.html, a full-screen canvas animation),
// side by side, each on an Xvfb of its own and in a session of its own.
// Every minute (--interval seconds) it samples the resident memory (RSS) of
// each run's process tree and of each of its web processes, and the CPU
// the tree used since the last sample. At the end: the samples as a table
// with a bar of the tree's memory, and each page's growth per minute after
// the first ten minutes (least squares over those samples) against the goal
// of at most 1 MiB a minute for the default saver, and its peak.
// Writes the samples to --csv as well.
//   node bench/soak-bench.js --velune PATH [--minutes N] [--interval S] [--csv FILE]
import { spawn } from "node:child_process";
import { existsSync, mkdirSync, rmSync, writeFileSync } from "node:fs";
import { join, resolve } from "node:path";
import { pathToFileURL } from "node:url";

import { CLOCK_TICKS, parseOptions, sleep, startSession, stopSession } from "./run-support.js";
import { privateHome, sessionUsage, webProcesses } from "./session-usage.js";

const options = parseOptions();
if (!options.velune) {
  console.error("usage: node bench/soak-bench.js --velune PATH [--minutes N] [--interval S]");
  process.exit(2);
}
const MINUTES = Number(options.minutes ?? 120);
const INTERVAL_S = Number(options.interval ?? 60);
const SETTLE_MIN = 10; // growth is measured after the start has settled
const GOAL_MIB_PER_MIN = 1;
const MIB = 1024;

const PAGES = [
  { name: "default saver", selected: null, goal: GOAL_MIB_PER_MIN },
  { name: "canvas animation", selected: pathToFileURL(resolve("bench/soak-canvas.html")).href, goal: null },
];

const socketOf = (number) => `/tmp/.X11-unix/X${number}`;

async function until(condition, timeoutMs, what) {
  for (const end = Date.now() + timeoutMs; Date.now() < end; await sleep(50)) {
    if (condition()) return;
  }
  throw new Error(`${what}: timed out`);
}

// An Xvfb of 1920 x 1080 on a free display number: { display, stop }.
async function startXvfb() {
  for (let number = 290; number < 350; number += 1) {
    if (existsSync(socketOf(number)) || existsSync(`/tmp/.X${number}-lock`)) continue;
    const args = [`:${number}`, "-screen", "0", "1920x1080x24", "-nolisten", "tcp", "-noreset"];
    const server = spawn("Xvfb", args, { stdio: "ignore" });
    let ended = false;
    server.on("exit", () => (ended = true));
    await until(() => existsSync(socketOf(number)) || ended, 10000, "Xvfb");
    if (ended) continue;
    const stop = async () => {
      server.kill("SIGTERM");
      await until(() => ended, 10000, "Xvfb's end");
    };
    return { display: `:${number}`, stop };
  }
  throw new Error("no free display number");
}

// Slope of the least-squares line through (x, y), per unit of x.
function slope(points) {
  const n = points.length;
  if (n < 2) return NaN;
  const mx = points.reduce((s, p) => s + p.x, 0) / n;
  const my = points.reduce((s, p) => s + p.y, 0) / n;
  let num = 0;
  let den = 0;
  for (const p of points) {
    num += (p.x - mx) * (p.y - my);
    den += (p.x - mx) ** 2;
  }
  return den > 0 ? num / den : NaN;
}

const mib = (kb) => (kb / MIB).toFixed(1);

async function startRun(page) {
  const server = await startXvfb();
  const { home, env } = privateHome("velune-soak-");
  env.DISPLAY = server.display;
  if (page.selected) {
    const folder = join(home, "config", "velune");
    mkdirSync(folder, { recursive: true });
    writeFileSync(
      join(folder, "config.json"),
      JSON.stringify({ custom_sources: [], selected_uri: page.selected }, null, 2),
    );
  }
  const session = startSession(options.velune, ["/s"], env);
  return { page, server, home, session, samples: [], last: null, started: Date.now() };
}

function sample(run) {
  const usage = sessionUsage(run.session.child.pid);
  const minute = (Date.now() - run.started) / 60000;
  const cpu = run.last
    ? (usage.ticks - run.last.usage.ticks) / CLOCK_TICKS / ((Date.now() - run.last.at) / 1000)
    : NaN;
  run.last = { usage, at: Date.now() };
  run.samples.push({
    minute,
    rssKb: usage.rssKb,
    webKb: webProcesses(run.session.child.pid).map((process) => process.rssKb),
    cpu,
  });
}

function report(run) {
  const { page, samples } = run;
  const peak = Math.max(...samples.map((s) => s.rssKb));
  const widest = Math.max(peak, 1);
  console.log(`\n${page.name}: process tree RSS, web processes' RSS, CPU of one core`);
  console.log("    min   tree MiB   web MiB          CPU");
  for (const s of samples) {
    const bar = "#".repeat(Math.round((s.rssKb / widest) * 40));
    const cpu = Number.isNaN(s.cpu) ? "     -" : `${(s.cpu * 100).toFixed(1).padStart(5)}%`;
    const web = s.webKb.map(mib).join("+") || "-";
    console.log(
      `  ${s.minute.toFixed(1).padStart(5)}   ${mib(s.rssKb).padStart(8)}   ${web.padEnd(14)}  ${cpu}  ${bar}`,
    );
  }
  const settled = samples.filter((s) => s.minute >= SETTLE_MIN - 0.01);
  const measured = settled.length >= 2 ? settled : samples.slice(1);
  const from = measured.length ? measured[0].minute.toFixed(0) : "-";
  const growth = slope(measured.map((s) => ({ x: s.minute, y: s.rssKb / MIB })));
  const webGrowth = slope(
    measured.map((s) => ({ x: s.minute, y: s.webKb.reduce((a, b) => a + b, 0) / MIB })),
  );
  const cpus = samples.filter((s) => !Number.isNaN(s.cpu)).map((s) => s.cpu);
  const meanCpu = cpus.length ? cpus.reduce((a, b) => a + b, 0) / cpus.length : NaN;
  const goal =
    page.goal === null
      ? "(no goal)"
      : `goal <= ${page.goal} MiB/min   ${growth <= page.goal ? "ok" : "MISSED"}`;
  console.log(
    `  growth from minute ${from}: ${growth.toFixed(3)} MiB/min (web processes ` +
      `${webGrowth.toFixed(3)} MiB/min)   ${goal}`,
  );
  console.log(`  peak ${mib(peak)} MiB; mean CPU ${(meanCpu * 100).toFixed(1)} % of a core`);
}

const runs = [];
try {
  for (const page of PAGES) runs.push(await startRun(page));
  console.log(
    `soak: ${MINUTES} min, a sample every ${INTERVAL_S} s, ` +
      `${runs.map((r) => `${r.page.name} on ${r.server.display}`).join(", ")}`,
  );
  const samplesWanted = Math.floor((MINUTES * 60) / INTERVAL_S);
  await sleep(5000); // the first sample once the pages have loaded
  for (const run of runs) sample(run);
  for (let i = 1; i <= samplesWanted; i += 1) {
    await sleep(INTERVAL_S * 1000 - 5000 / samplesWanted);
    for (const run of runs) {
      if (run.session.child.exitCode !== null) throw new Error(`${run.page.name} ended early`);
      sample(run);
    }
    const line = runs
      .map((r) => `${r.page.name} ${mib(r.samples.at(-1).rssKb)} MiB`)
      .join(", ");
    console.error(`  minute ${runs[0].samples.at(-1).minute.toFixed(1)}: ${line}`);
  }
  for (const run of runs) report(run);
  if (options.csv) {
    const rows = ["page,minute,tree_rss_kb,web_rss_kb,cpu_share"];
    for (const run of runs) {
      for (const s of run.samples) {
        rows.push(
          `${run.page.name},${s.minute.toFixed(2)},${s.rssKb},${s.webKb.join("+")},${s.cpu}`,
        );
      }
    }
    writeFileSync(options.csv, `${rows.join("\n")}\n`);
  }
} finally {
  for (const run of runs) {
    await stopSession(run.session);
    await run.server.stop();
    rmSync(run.home, { recursive: true, force: true });
  }
}
