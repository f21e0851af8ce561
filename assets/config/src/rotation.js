// The rotation as the page keeps it, and the changes the view makes to it.
// The window sends it with loadRotation and takes it back with saveRotation,
// in the members and bounds of rotation.json.

export const SECONDS_MIN = 2;
export const SECONDS_MAX = 86400;
export const ZOOM_MIN = 25;
export const ZOOM_MAX = 500;
// A page added to the rotation starts with a minute at its natural size.
export const NEW_PAGE_SECONDS = 60;
export const NEW_PAGE_ZOOM = 100;

// How many of the rotation's pages the view shows at once: a long list (an
// administrator's script may write ten thousand) is shown a part at a
// time, so that drawing it stays quick whatever its length.
export const ROWS_SHOWN = 50;

// The first row of the part of the list that holds the row.
export function partStart(index) {
  return Math.max(0, Math.floor(index / ROWS_SHOWN) * ROWS_SHOWN);
}

export const emptyRotation = { enabled: false, order: "listed", monitors: "same", pages: [] };

// Whole numbers within the bounds; anything else gives null (the caller keeps
// what it had).
export function wholeWithin(value, min, max) {
  const number = typeof value === "number" ? value : Number.parseInt(String(value ?? "").trim(), 10);
  if (!Number.isFinite(number)) return null;
  return Math.min(max, Math.max(min, Math.round(number)));
}

// The text saveRotation sends: every member, in the file's order.
export function rotationText(rotation) {
  return JSON.stringify({
    enabled: rotation.enabled,
    order: rotation.order,
    monitors: rotation.monitors,
    pages: rotation.pages.map((page) => ({ uri: page.uri, seconds: page.seconds, zoom: page.zoom })),
  });
}

export function addPage(rotation, uri) {
  return { ...rotation, pages: [...rotation.pages, { uri, seconds: NEW_PAGE_SECONDS, zoom: NEW_PAGE_ZOOM }] };
}

export function changePage(rotation, index, change) {
  return { ...rotation, pages: rotation.pages.map((page, at) => (at === index ? { ...page, ...change } : page)) };
}

export function removePage(rotation, index) {
  return { ...rotation, pages: rotation.pages.filter((_page, at) => at !== index) };
}

// Swaps the page with its neighbour (step -1: up, +1: down); at an end
// nothing moves.
export function movePage(rotation, index, step) {
  const other = index + step;
  if (other < 0 || other >= rotation.pages.length) return rotation;
  const pages = [...rotation.pages];
  [pages[index], pages[other]] = [pages[other], pages[index]];
  return { ...rotation, pages };
}

// A source taken out of the list leaves the rotation too, unless another
// entry of the list still holds the same address.
export function withoutSource(rotation, uri, remainingSources) {
  if (remainingSources.some((source) => source.uri === uri)) return rotation;
  return { ...rotation, pages: rotation.pages.filter((page) => page.uri !== uri) };
}

// What a page of the rotation is called: its source's name, or its address
// when no source holds it (a hand-edited file may name any).
export function pageName(uri, sources) {
  return sources.find((source) => source.uri === uri)?.name ?? uri;
}

// An entry's address changed from `from` to `to`: the pages that showed it
// follow, unless another entry of the list still holds the old address
// (they may be that one's).
export function followSource(rotation, from, to, remainingSources) {
  if (from === to || remainingSources.some((source) => source.uri === from)) return rotation;
  return { ...rotation, pages: rotation.pages.map((page) => (page.uri === from ? { ...page, uri: to } : page)) };
}
