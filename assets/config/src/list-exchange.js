// "Import..." and "Export...": what goes into a file, and how a list read
// from one joins the page's unsaved list.
import { fill } from "./strings.js";
import { rotationText } from "./rotation.js";

// What exportList sends: the custom sources with their names, and the
// rotation, in the stored files' shapes.
export function exportText(config, rotation) {
  return JSON.stringify({ custom_sources: config.custom_sources, rotation: JSON.parse(rotationText(rotation)) });
}

// The imported list merged into the unsaved one, replacing nothing: each
// address not in the list yet (built-in or custom) joins it at its end, once;
// an imported rotation's pages join the rotation where it does not show
// them yet, and where it has no pages at all the imported rotation is taken
// with its settings. Says how many were new, and how many listed already
// (the organisation's sources, `alsoListed`, count as listed).
export function mergeImported(config, rotation, imported, alsoListed = []) {
  const listed = new Set(
    [...config.builtin_sources, ...alsoListed, ...config.custom_sources].map((source) => source.uri),
  );
  const seen = new Set();
  const added = [];
  let already = 0;
  for (const source of imported.custom_sources ?? []) {
    if (seen.has(source.uri)) continue;
    seen.add(source.uri);
    if (listed.has(source.uri)) {
      already += 1;
    } else {
      added.push({ name: source.name === "" ? source.uri : source.name, uri: source.uri });
    }
  }
  let merged = rotation;
  let pagesAdded = 0;
  if (imported.rotation) {
    const shown = new Set(rotation.pages.map((page) => page.uri));
    const pages = imported.rotation.pages.filter((page) => !shown.has(page.uri));
    pagesAdded = pages.length;
    merged =
      rotation.pages.length === 0
        ? { ...rotation, ...imported.rotation, pages }
        : { ...rotation, pages: [...rotation.pages, ...pages] };
  }
  return {
    config: { ...config, custom_sources: [...config.custom_sources, ...added] },
    rotation: merged,
    added,
    already,
    pagesAdded,
  };
}

// The line the list shows after an import, or after a refusal.
export function importWords(merged, strings) {
  const values = { new: merged.added.length, listed: merged.already, pages: merged.pagesAdded };
  return fill(merged.pagesAdded > 0 ? strings.imported_pages : strings.imported, values);
}

export function refusalWords(reply, strings) {
  const why = fill(strings[`refused_${reply.refusal}`] ?? strings.refused_unreadable, { line: reply.line ?? 0 });
  return fill(strings.import_refused, { file: reply.file ?? "", why });
}
