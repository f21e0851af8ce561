// What the benchmark scripts share: their options, programs started in a
// session of their own (so WebKit's and Chromium's processes are counted
// and stopped with them), waiting for a line a program prints, medians of
// runs taking turns, and how a figure is printed against its goal.
import { execSync, spawn } from "node:child_process";
import { performance } from "node:perf_hooks";

import { sessionUsage } from "./session-usage.js";

export const CLOCK_TICKS = Number(execSync("getconf CLK_TCK").toString().trim());

// "--name value" pairs of the command line.
export function parseOptions(argv = process.argv.slice(2)) {
  return Object.fromEntries(
    argv.reduce((pairs, arg, i, all) => {
      if (arg.startsWith("--")) pairs.push([arg.slice(2), all[i + 1]]);
      return pairs;
    }, []),
  );
}

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

export function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

// Starts the program detached (a session of its own) with its output piped.
// { child, exited }: exited resolves when it ends.
export function startSession(path, args, env) {
  const child = spawn(path, args, { detached: true, env, stdio: ["ignore", "pipe", "ignore"] });
  const exited = new Promise((resolve) => child.on("exit", resolve));
  return { child, exited };
}

// Resolves with the time since `started` once the process prints the line.
export function whenPrinted(child, line, started, what, timeoutMs = 60000) {
  return new Promise((resolve, reject) => {
    let output = "";
    child.stdout.on("data", (chunk) => {
      output += chunk;
      if (output.includes(line)) resolve(performance.now() - started);
    });
    child.on("exit", () => reject(new Error(`${what} ended before printing ${line.trim()}`)));
    setTimeout(() => reject(new Error(`${what}: no ${line.trim()}`)), timeoutMs);
  });
}

function signalSession(pid, signal) {
  try {
    process.kill(-pid, signal);
  } catch {
    // Gone already.
  }
}

// Ends the session (SIGTERM, then SIGKILL after 3 s) and waits until none
// of its processes is left, so the next run starts on a quiet machine.
export async function stopSession({ child, exited }) {
  signalSession(child.pid, "SIGTERM");
  const killer = setTimeout(() => signalSession(child.pid, "SIGKILL"), 3000);
  await exited;
  clearTimeout(killer);
  for (let i = 0; i < 150 && sessionUsage(child.pid).rssKb > 0; i += 1) await sleep(20);
  signalSession(child.pid, "SIGKILL");
}

// CPU time of the session between two samples, as a share of one core.
export const cpuShare = (first, last, seconds) => (last.ticks - first.ticks) / CLOCK_TICKS / seconds;

// Runs `once(program)` `count` times for each program, the programs taking
// turns in an order that rotates from run to run. Results per program.
export async function takingTurns(programs, count, once) {
  const results = programs.map(() => []);
  for (let run = 0; run < count; run += 1) {
    for (let k = 0; k < programs.length; k += 1) {
      const i = (run + k) % programs.length;
      results[i].push(await once(programs[i]));
    }
  }
  return results;
}

// "0.512x  goal <= 0.60x  ok" and the like, for one figure against its goal.
export function againstGoal(value, goal, unit = "x", digits = 3) {
  const met = value <= goal;
  return `${value.toFixed(digits)}${unit}   goal <= ${goal}${unit}   ${met ? "ok" : "MISSED"}`;
}
