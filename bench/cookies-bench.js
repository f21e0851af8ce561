// What a large cookie store costs the screen saver ("/s", $DISPLAY), with
// the ratios and their goals:
// - the cookie store's own work (bench/cookie_store_tool costs): a run's
//   start and its carries, on a shared file of no cookies and of 100 000;
// - start to the page on screen (bench/window_colour_watch) with a shared
//   file of 100 000 cookies against one with none (goal <= 1.2x), medians
//   of N runs taking turns; the resident memory of the program's own
//   process and of its engine's network process 3 s after the start; and
//   how long the run takes to end after a SIGTERM 2 s after its start
//   (goal <= 1000 ms);
// - a page (on "localhost") that sets cookies of new names as fast as it
//   can for S seconds: the next starts to the test page (on "127.0.0.1")
//   against starts in a home the loop never touched, taking turns with
//   them, medians of 3 (goal <= 1.2x), the
//   cookies the shared file holds after it, the network process's memory
//   at the end of the loop, and how long the program and then its engine's
//   processes take to end after the SIGTERM.
// --before PATH adds an older build of velune as a row of its own (its
// start with the large store is given up after 60 s).
// Needs a display; bench/cookies-run.sh builds the helpers and starts Xvfb.
//   node bench/cookies-bench.js --velune PATH --watch PATH --tool PATH
//        [--before PATH] [--runs N] [--loop-seconds S]
import { execFileSync } from "node:child_process";
import { mkdirSync, rmSync, writeFileSync } from "node:fs";
import { createServer } from "node:http";
import { join } from "node:path";
import { performance } from "node:perf_hooks";

import {
  againstGoal,
  median,
  parseOptions,
  sleep,
  startSession,
  stopSession,
  takingTurns,
  whenPrinted,
} from "./run-support.js";
import { privateHome, processesNamed, sessionUsage } from "./session-usage.js";

const options = parseOptions();
const RUNS = Number(options.runs ?? 5);
const LOOP_SECONDS = Number(options["loop-seconds"] ?? 30);
const LARGE_STORE = 100000;
const COLOUR = "2e8b57";
const PAGE_PIXELS = 10000;
const SHOWN_WITHIN_MS = 60000;
const STARTS = 3;
if (!options.velune || !options.watch || !options.tool) {
  console.error(
    "usage: node bench/cookies-bench.js --velune PATH --watch PATH --tool PATH" +
      " [--before PATH] [--runs N] [--loop-seconds S]",
  );
  process.exit(2);
}

const page = `<!doctype html><html><body style="margin:0;background:#${COLOUR}"></body></html>`;
const loopPage = `<!doctype html><html><body style="margin:0;background:#${COLOUR}"><script>
let written = 0;
const write = () => {
  const until = performance.now() + 20;
  while (performance.now() < until) {
    document.cookie = \`loop-\${written++}=\${"x".repeat(40)}; Max-Age=86400; Path=/\`;
  }
  setTimeout(write, 0);
};
addEventListener("load", () => setTimeout(write, 0));
</script></body></html>`;

const server = createServer((request, response) => {
  response.writeHead(200, { "Content-Type": "text/html; charset=utf-8" });
  response.end(request.url === "/loop" ? loopPage : page);
});
await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
const address = (path, host = "127.0.0.1") => `http://${host}:${server.address().port}${path}`;

// A fresh home whose shared cookie file holds `cookies` cookies of other
// sites, selecting the page at `path`.
function home(cookies) {
  const { home: folder, env } = privateHome("velune-cookies-bench-");
  mkdirSync(join(folder, "data", "velune"), { recursive: true });
  if (cookies > 0) execFileSync(options.tool, ["fixture", sharedFile(folder), String(cookies)]);
  select(folder, "/");
  return { folder, env };
}

function select(folder, path, host) {
  mkdirSync(join(folder, "config", "velune"), { recursive: true });
  writeFileSync(
    join(folder, "config", "velune", "config.json"),
    JSON.stringify({ custom_sources: [], selected_uri: address(path, host) }),
  );
}

const sharedFile = (folder) => join(folder, "data", "velune", "cookies.sqlite");

// Resident kB of the session's processes whose name starts so.
const rssOf = (session, name) =>
  processesNamed(session, name).reduce((kb, process) => kb + process.rssKb, 0);

// Starts the program in the home: { session, started, shown } (ms to the
// page on screen; Infinity when it did not show in time).
async function start(program, env) {
  const started = performance.now();
  const session = startSession(program, ["/s"], env);
  const args = [String(session.child.pid), COLOUR, String(PAGE_PIXELS), String(SHOWN_WITHIN_MS)];
  const watch = startSession(options.watch, args, process.env);
  let shown = Infinity;
  try {
    shown = await whenPrinted(watch.child, "seen\n", started, "the page", SHOWN_WITHIN_MS);
  } catch {
    // Not on screen in time.
  } finally {
    await stopSession(watch);
  }
  return { session, started, shown };
}

// SIGTERM at `atMs` after the start: ms until the program has ended, and
// until no process of its session is left.
async function stopAt(run, atMs) {
  await sleep(Math.max(0, atMs - (performance.now() - run.started)));
  const stopped = performance.now();
  process.kill(run.session.child.pid, "SIGTERM");
  const ended = await Promise.race([run.session.exited.then(() => true), sleep(30000)]);
  const endMs = ended ? performance.now() - stopped : Infinity;
  while (sessionUsage(run.session.child.pid).rssKb > 0 && performance.now() - stopped < 60000) {
    await sleep(20);
  }
  const goneMs = performance.now() - stopped;
  await stopSession(run.session);
  return { endMs, goneMs };
}

// One home with the store: a run to the page and 3 s on (its memory then),
// and a run stopped by SIGTERM 2 s after its start.
async function storeRun(program, cookies) {
  const { folder, env } = home(cookies);
  try {
    const run = await start(program, env);
    await sleep(Math.max(0, 3000 - (performance.now() - run.started)));
    const programKb = rssOf(run.session.child.pid, "velune");
    const networkKb = rssOf(run.session.child.pid, "WebKitNetwork");
    await stopAt(run, 0);
    const { endMs } = await stopAt(await start(program, env), 2000);
    return { shown: run.shown, programKb, networkKb, endMs };
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}

// Start to the page in each home, the homes taking turns: medians of a
// few starts.
async function startsIn(program, homes) {
  const shown = homes.map(() => []);
  for (let i = 0; i < STARTS; i += 1) {
    for (const [k, env] of homes.entries()) {
      const run = await start(program, env);
      shown[k].push(run.shown);
      await stopAt(run, 0);
    }
  }
  return shown.map(median);
}

// Starts to the test page after a run whose page (on another host,
// "localhost") set cookies in a loop, against those in a home that no loop
// touched, at the same time: what the machine goes through after such a
// loop (its engine's gigabytes given back) slows both alike.
async function loopRun(program) {
  const looped = home(0);
  const untouched = home(0);
  try {
    for (const { env } of [looped, untouched]) await stopAt(await start(program, env), 0);
    select(looped.folder, "/loop", "localhost");
    const looping = await start(program, looped.env);
    await sleep(LOOP_SECONDS * 1000);
    const networkKb = rssOf(looping.session.child.pid, "WebKitNetwork");
    const { endMs, goneMs } = await stopAt(looping, 0);
    const kept = Number(execFileSync(options.tool, ["count", sharedFile(looped.folder)]));

    select(looped.folder, "/");
    const [after, clean] = await startsIn(program, [looped.env, untouched.env]);
    return { after, clean, networkKb, endMs, goneMs, kept };
  } finally {
    for (const { folder } of [looped, untouched]) rmSync(folder, { recursive: true, force: true });
  }
}

const programs = [{ name: "Velune /s", path: options.velune }];
if (options.before) programs.push({ name: "Velune /s before", path: options.before });

console.log("cookie_store_tool costs (medians of 5)");
process.stdout.write(execFileSync(options.tool, ["costs"]).toString());

const rows = await takingTurns(programs, RUNS, async (program) => ({
  none: await storeRun(program.path, 0),
  large: await storeRun(program.path, LARGE_STORE),
}));
const ms = (value) => (Number.isFinite(value) ? `${Math.round(value)} ms` : "> 60 s");
const mb = (kb) => `${(kb / 1024).toFixed(0)} MB`;
console.log(`\ncookies-run.sh ${RUNS}      start to page  program RSS  network RSS  end after SIGTERM at 2 s`);
programs.forEach((program, i) => {
  for (const store of ["none", "large"]) {
    const pick = (field) => median(rows[i].map((row) => row[store][field]));
    const label = store === "none" ? "no cookies" : `${LARGE_STORE} cookies`;
    console.log(
      `  ${program.name.padEnd(17)} ${label.padEnd(15)} ${ms(pick("shown")).padStart(9)}` +
        ` ${mb(pick("programKb")).padStart(11)} ${mb(pick("networkKb")).padStart(12)}` +
        ` ${ms(pick("endMs")).padStart(12)}`,
    );
  }
});
const shownOf = (store) => median(rows[0].map((row) => row[store].shown));
const endOf = median(rows[0].map((row) => row.large.endMs));
console.log(
  `\n  ${programs[0].name}: start to page with ${LARGE_STORE} cookies` +
    ` ${againstGoal(shownOf("large") / shownOf("none"), 1.2, "x", 2)};` +
    ` end after SIGTERM ${againstGoal(endOf, 1000, " ms", 0)}`,
);

console.log(`\na page setting cookies as fast as it can for ${LOOP_SECONDS} s`);
for (const program of programs) {
  const loop = await loopRun(program.path);
  console.log(
    `  ${program.name.padEnd(17)} next start ${ms(loop.after)}, in a home without the loop` +
      ` ${ms(loop.clean)} (${againstGoal(loop.after / loop.clean, 1.2, "x", 2)});` +
      ` ${loop.kept} cookies kept; network process ${mb(loop.networkKb)} at the end;` +
      ` program ended ${ms(loop.endMs)} after SIGTERM, its engine ${ms(loop.goneMs)}`,
  );
}
server.close();
