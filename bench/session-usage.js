// What the processes of one session use: resident memory and CPU time. A
// program started detached (its own session) is counted with every process
// it starts, WebKit's included. Zombies have ended and count for nothing.
import { mkdtempSync, readFileSync, readdirSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";

// { rssKb, pssKb, ticks }: resident kB, proportional kB (shared pages split
// between the processes that share them, so WebKit's processes do not
// count their common libraries twice) and CPU clock ticks (user + system)
// of the session's live processes.
export function sessionUsage(session) {
  let rssKb = 0;
  let pssKb = 0;
  let ticks = 0;
  for (const entry of readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, "utf8");
      // After "pid (name) ": state, ppid, pgrp, session, ..., utime, stime.
      const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
      if (Number(fields[3]) !== session || fields[0] === "Z") continue;
      ticks += Number(fields[11]) + Number(fields[12]);
      const rss = /VmRSS:\s+(\d+)/.exec(readFileSync(`/proc/${entry}/status`, "utf8"));
      if (rss) rssKb += Number(rss[1]);
      const pss = /^Pss:\s+(\d+)/m.exec(readFileSync(`/proc/${entry}/smaps_rollup`, "utf8"));
      if (pss) pssKb += Number(pss[1]);
    } catch {
      // The process ended while it was read.
    }
  }
  return { rssKb, pssKb, ticks };
}

// The session's live web processes: { pid, rssKb } each.
export function webProcesses(session) {
  return processesNamed(session, "WebKitWebProces");
}

// The session's live processes whose name starts with `prefix` (the
// kernel keeps 15 characters of it): { pid, rssKb } each.
export function processesNamed(session, prefix) {
  const found = [];
  for (const entry of readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, "utf8");
      const name = stat.slice(stat.indexOf("(") + 1, stat.lastIndexOf(")"));
      const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
      if (Number(fields[3]) !== session || fields[0] === "Z") continue;
      if (!name.startsWith(prefix)) continue;
      const rss = /VmRSS:\s+(\d+)/.exec(readFileSync(`/proc/${entry}/status`, "utf8"));
      found.push({ pid: entry, rssKb: rss ? Number(rss[1]) : 0 });
    } catch {
      // The process ended while it was read.
    }
  }
  return found;
}

// A fresh home for one measured run: its own XDG folders, so no run reads
// another's caches or settings. { home, env }; the caller removes home.
export function privateHome(prefix) {
  const home = mkdtempSync(join(tmpdir(), prefix));
  const env = {
    ...process.env,
    XDG_CONFIG_HOME: join(home, "config"),
    XDG_CACHE_HOME: join(home, "cache"),
    XDG_DATA_HOME: join(home, "data"),
    NO_AT_BRIDGE: "1",
  };
  return { home, env };
}
