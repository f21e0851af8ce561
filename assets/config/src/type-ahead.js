// Type-ahead in a list: letters typed in quick succession name the entry the
// focus moves to.

// Letters typed further apart than this start a new search.
export const TYPE_AHEAD_PAUSE_MS = 700;

// Keeps what was typed lately and finds the entry it names.
export function createTypeAhead(now = () => Date.now()) {
  let typed = "";
  let last = -Infinity;
  return {
    // Whether a search is under way (a space then belongs to it).
    active() {
      return typed !== "" && now() - last <= TYPE_AHEAD_PAUSE_MS;
    },
    // The index of the entry to focus after typing `key` with the focus at
    // `from`, or -1 when no name starts with what was typed.
    next(key, names, from) {
      const time = now();
      typed = time - last > TYPE_AHEAD_PAUSE_MS ? key : typed + key;
      last = time;
      return findByPrefix(names, typed, from);
    },
  };
}

const folded = (text) => text.toLocaleLowerCase();

// The first name, after `from` and round to the start, that begins with the
// typed text; the same letter typed again steps to the next such name. A
// longer prefix may stay on the entry at `from`.
export function findByPrefix(names, typed, from) {
  if (typed === "" || names.length === 0) return -1;
  const prefix = folded(typed);
  const repeated = [...prefix].every((letter) => letter === prefix[0]);
  const wanted = (name) => folded(name).startsWith(prefix) || (repeated && folded(name).startsWith(prefix[0]));
  const first = prefix.length > 1 && !repeated ? 0 : 1;
  for (let step = first; step <= names.length; step += 1) {
    const index = (((from + step) % names.length) + names.length) % names.length;
    if (wanted(names[index])) return index;
  }
  return -1;
}
