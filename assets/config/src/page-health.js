// How each page fared when a run of the screen saver last showed it (the
// window's loadPageHealth), and the words for a page that failed.
import { fill } from "./strings.js";

const REASON_KEYS = {
  not_ready: "mark_not_ready",
  not_loaded: "mark_not_loaded",
  process_ended: "mark_process_ended",
  memory_replaced: "mark_memory_replaced",
  other_host: "mark_other_host",
};

// The last outcome of each address; the record lists the newest last.
export function outcomesByAddress(record) {
  const outcomes = new Map();
  for (const page of record?.pages ?? []) {
    if (typeof page?.uri === "string") outcomes.set(page.uri, page);
  }
  return outcomes;
}

// The address's last outcome when it failed; null when it showed, or no
// run has shown it yet.
export function failure(outcomes, uri) {
  const outcome = outcomes.get(uri);
  return outcome && REASON_KEYS[outcome.outcome] ? outcome : null;
}

// When, as the language writes a date and a time.
function when(seconds, locale) {
  try {
    return new Intl.DateTimeFormat(locale, { dateStyle: "medium", timeStyle: "short" }).format(new Date(seconds * 1000));
  } catch {
    return new Date(seconds * 1000).toISOString();
  }
}

// The sentence that says how the page failed, and when.
export function failureWords(outcome, strings, locale) {
  return fill(strings[REASON_KEYS[outcome.outcome]], {
    when: when(outcome.at, locale),
    reason: outcome.reason ?? "",
    host: outcome.host ?? "",
  });
}

// A page one can sign in to: a web address.
export function isWebAddress(uri) {
  return /^https?:\/\/./i.test(uri);
}
