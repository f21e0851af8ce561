// Draws the VELUNE wordmark of the default screen saver: monoline geometric
// capitals whose strokes are turned into outlines here, set in a 424 x 59 box
// and spaced optically. Prints the path data, or with --write puts it into
// assets/screensavers/default/index.html (the path with id "logo-shape").
//
//   node tools/pages/wordmark.mjs [--write]
//
// Every letter is one closed outline and no two letters touch, so the single
// path fills the same under either fill rule.
import { readFileSync, writeFileSync } from "node:fs";
import { fileURLToPath } from "node:url";

const BOX_WIDTH = 424;
const BOX_HEIGHT = 59;
// Flat letters stand on the baseline; the round bottom of the U and the
// apex of the V dip a little below it so that they look as tall.
const OVERSHOOT = 0.9;
const BASELINE = BOX_HEIGHT - OVERSHOOT;
const STEM = 8.6; // weight of vertical and diagonal strokes
const BAR = 7.9; // horizontals look heavier than verticals of equal weight

// The y of the line through `a` and `b` at the given x.
const atX = (a, b, x) => a[1] + ((b[1] - a[1]) * (x - a[0])) / (b[0] - a[0]);

// Horizontal width of a diagonal stroke of weight STEM that rises `rise`
// over `run` (its run measured along the stroke's left edge).
function horizontalWeight(run, rise) {
  // The run of the left edge depends on the width itself (the right edge
  // ends at the far stem), so settle it by a few rounds of refinement.
  let width = STEM;
  for (let i = 0; i < 20; i += 1) width = (STEM * Math.hypot(run - width, rise)) / rise;
  return width;
}

// Each letter, given its width, gives its outline as segments in letter
// coordinates (x from 0 rightwards, y from 0 down): ["L", x, y] or
// ["A", radius, sweep flag, x, y]; the first segment is where it starts.
const LETTERS = {
  V(width) {
    // Two strokes meeting in a flat-cut apex, cut square at the top.
    const foot = STEM * 0.55; // width of the cut at the apex
    const run = width / 2 - foot / 2; // of the outer edges
    const top = (STEM * Math.hypot(run, BOX_HEIGHT)) / BOX_HEIGHT; // width of the top cuts
    const innerApexY = (BOX_HEIGHT * (width / 2 - top)) / run;
    return [
      ["L", 0, 0],
      ["L", top, 0],
      ["L", width / 2, innerApexY],
      ["L", width - top, 0],
      ["L", width, 0],
      ["L", width / 2 + foot / 2, BOX_HEIGHT],
      ["L", width / 2 - foot / 2, BOX_HEIGHT],
    ];
  },
  E(width) {
    const middle = width * 0.9;
    const midTop = (BASELINE - BAR) / 2;
    return [
      ["L", 0, 0],
      ["L", width, 0],
      ["L", width, BAR],
      ["L", STEM, BAR],
      ["L", STEM, midTop],
      ["L", middle, midTop],
      ["L", middle, midTop + BAR],
      ["L", STEM, midTop + BAR],
      ["L", STEM, BASELINE - BAR],
      ["L", width, BASELINE - BAR],
      ["L", width, BASELINE],
      ["L", 0, BASELINE],
    ];
  },
  L(width) {
    return [
      ["L", 0, 0],
      ["L", STEM, 0],
      ["L", STEM, BASELINE - BAR],
      ["L", width, BASELINE - BAR],
      ["L", width, BASELINE],
      ["L", 0, BASELINE],
    ];
  },
  U(width) {
    // Two stems joined by a half ring whose outside reaches the overshoot.
    const outer = width / 2;
    const inner = outer - STEM;
    const centreY = BOX_HEIGHT - outer;
    return [
      ["L", 0, 0],
      ["L", STEM, 0],
      ["L", STEM, centreY],
      ["A", inner, 0, width - STEM, centreY],
      ["L", width - STEM, 0],
      ["L", width, 0],
      ["L", width, centreY],
      ["A", outer, 1, 0, centreY],
    ];
  },
  N(width) {
    // Stems joined by a diagonal from the top of the left one to the foot
    // of the right one; the joins are cut flat along the cap and baseline.
    const diagonal = horizontalWeight(width, BASELINE);
    const lower = [[0, 0], [width - diagonal, BASELINE]]; // lower-left edge
    const upper = [[diagonal, 0], [width, BASELINE]]; // upper-right edge
    return [
      ["L", 0, BASELINE],
      ["L", 0, 0],
      ["L", diagonal, 0],
      ["L", width - STEM, atX(upper[0], upper[1], width - STEM)],
      ["L", width - STEM, 0],
      ["L", width, 0],
      ["L", width, BASELINE],
      ["L", width - diagonal, BASELINE],
      ["L", STEM, atX(lower[0], lower[1], STEM)],
      ["L", STEM, BASELINE],
    ];
  },
};

// Letter widths and, for each side, how much white it brings of its own:
// a straight stem brings none, so it gets the full space; an open or
// slanted side already shows white and gets less.
const WORD = [
  { letter: "V", width: 62, left: 0.3, right: 0.3 },
  { letter: "E", width: 44, left: 0.9, right: 0.55 },
  { letter: "L", width: 40, left: 0.9, right: 0.25 },
  { letter: "U", width: 52, left: 0.8, right: 0.8 },
  { letter: "N", width: 54, left: 0.9, right: 0.9 },
  { letter: "E", width: 44, left: 0.9, right: 0.55 },
];

const number = (value) => {
  const rounded = Math.round(value * 100) / 100;
  return Object.is(rounded, -0) ? "0" : String(rounded);
};

export function wordmarkPath() {
  const inked = WORD.reduce((sum, glyph) => sum + glyph.width, 0);
  let shares = 0;
  for (let i = 1; i < WORD.length; i += 1) shares += WORD[i - 1].right + WORD[i].left;
  const spaceUnit = (BOX_WIDTH - inked) / shares;

  const parts = [];
  let originX = 0;
  WORD.forEach((glyph, i) => {
    if (i > 0) originX += (WORD[i - 1].right + glyph.left) * spaceUnit;
    const outline = LETTERS[glyph.letter](glyph.width);
    outline.forEach((segment, j) => {
      const [kind, ...args] = segment;
      const at = (x, y) => `${number(originX + x)} ${number(y)}`;
      if (j === 0) parts.push(`M${at(args[0], args[1])}`);
      else if (kind === "L") parts.push(`L${at(args[0], args[1])}`);
      else parts.push(`A${number(args[0])} ${number(args[0])} 0 0 ${args[1]} ${at(args[2], args[3])}`);
    });
    parts.push("Z");
    originX += glyph.width;
  });
  return parts.join("");
}

export const PAGE_PATH = fileURLToPath(new URL("../../assets/screensavers/default/index.html", import.meta.url));

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const path = wordmarkPath();
  if (process.argv.includes("--write")) {
    const page = readFileSync(PAGE_PATH, "utf8");
    const updated = page.replace(/(<path id="logo-shape" d=")[^"]*(")/, `$1${path}$2`);
    if (updated === page && !page.includes(path)) throw new Error(`no logo-shape path found in ${PAGE_PATH}`);
    writeFileSync(PAGE_PATH, updated);
    console.log(`${PAGE_PATH}: logo-shape updated`);
  } else {
    console.log(path);
  }
}
