// A page's `when` as the "When" editor changes it: windows of days and
// times, in the members and rules of rotation.json. An editor's "00:00" as
// the end is midnight at the day's end ("24:00"), the only way a time field
// can name it; from 22:00 to midnight then needs no second window.

export const WEEKDAYS = ["mon", "tue", "wed", "thu", "fri", "sat", "sun"];

export const NEW_WINDOW = { days: [...WEEKDAYS], from: "08:00", to: "18:00" };

// What a time field shows of a window's end.
export function shownEnd(to) {
  return to === "24:00" ? "00:00" : to;
}

// The end as the file holds it.
export function storedEnd(to) {
  return to === "00:00" ? "24:00" : to;
}

// Why the window cannot be kept: "no_days", "same_times", "no_time", or
// null when it can.
export function windowProblem(window) {
  if (window.days.length === 0) return "no_days";
  if (!/^\d\d:\d\d$/.test(window.from) || !/^\d\d:\d\d$/.test(window.to)) return "no_time";
  if (window.from === storedEnd(window.to)) return "same_times";
  return null;
}

// The days in the week's order, each once.
export function withDay(days, day, on) {
  const chosen = new Set(days);
  if (on) chosen.add(day);
  else chosen.delete(day);
  return WEEKDAYS.filter((weekday) => chosen.has(weekday));
}

// The page with these windows; none leaves the member out (any time).
export function withWhen(page, windows) {
  const { when: _old, ...rest } = page;
  if (windows.length === 0) return rest;
  return { ...rest, when: windows.map((window) => ({ ...window, to: storedEnd(window.to) })) };
}

// The rotation with the page at that index replaced whole (so that a
// member taken out stays out).
export function withPage(rotation, index, page) {
  return { ...rotation, pages: rotation.pages.map((old, at) => (at === index ? page : old)) };
}
