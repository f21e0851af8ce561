// The default screen saver (assets/screensavers/default/index.html) in
// Chromium, shown as the host shows it (with the input guard), with the
// page's clock, animation frames and random numbers driven by the test.
import assert from "node:assert/strict";
import { mkdirSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import { REPO_ROOT, assetPath, assetUrl, launchChromium } from "./support/chromium.js";
import { hostCalls, openHostedPage } from "./support/host.js";

const PAGE = "screensavers/default/index.html";
const FRAME_MS = 16; // the page clock's frame interval
// The logo in a window 2000 wide: 400 x 56.
const LOGO_HEIGHT = 56;
const COLOURS = {
  red: "rgb(255, 0, 0)",
  white: "rgb(255, 255, 255)",
  orange: "rgb(255, 165, 0)",
};

let browser;
before(async () => {
  browser = await launchChromium();
});
after(async () => {
  await browser?.close();
});

// Math.random answers the given numbers first, then a fixed pseudo-random
// sequence, so every run places and colours the logo the same way.
function seedRandom(numbers) {
  const queue = [...numbers];
  let seed = 0x2f6b1d3;
  const fallback = () => {
    seed = (seed + 0x6d2b79f5) | 0;
    let t = Math.imul(seed ^ (seed >>> 15), 1 | seed);
    t = (t + Math.imul(t ^ (t >>> 7), 61 | t)) ^ t;
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
  Math.random = () => (queue.length > 0 ? queue.shift() : fallback());
  Object.defineProperty(window, "unusedRandom", { get: () => queue.length });
}

// Counts the colour changes of the wordmark, including any that the page
// makes before it has finished loading.
function countColourChanges() {
  window.colourChanges = 0;
  new MutationObserver((records) => {
    for (const record of records) if (record.target.id === "logo-shape") window.colourChanges += 1;
  }).observe(document, { subtree: true, attributes: true, attributeFilter: ["style"] });
}

async function withSaver({ width, height, random = [], extraScripts = [] }, body) {
  const context = await browser.newContext({ viewport: { width, height } });
  try {
    const page = await openHostedPage(context, assetUrl(PAGE), {
      beforeGuard: [[seedRandom, random], countColourChanges, ...extraScripts],
    });
    await body(page);
  } finally {
    await context.close();
  }
}

function logoState(page) {
  return page.evaluate(() => {
    const container = document.getElementById("logo-container");
    const shape = document.getElementById("logo-shape");
    return {
      left: container.style.left === "" ? null : parseFloat(container.style.left),
      top: container.style.top === "" ? null : parseFloat(container.style.top),
      width: container.offsetWidth,
      height: container.offsetHeight,
      fill: shape.style.fill,
      colourChanges: window.colourChanges,
      now: performance.now(),
    };
  });
}

// Resizes the window and waits until the page has had its resize event.
async function resizeViewport(page, width, height) {
  await page.evaluate(() => {
    window.resized = new Promise((resolve) => window.addEventListener("resize", resolve, { once: true }));
  });
  await page.setViewportSize({ width, height });
  await page.evaluate(() => window.resized);
}

const near = (actual, expected, what, tolerance = 1e-3) =>
  assert.ok(Math.abs(actual - expected) <= tolerance, `${what}: ${actual}, expected ${expected}`);

// Runs the first animation frame, which only starts the page's clock, and
// stops right on it, so that later gaps are exact.
async function startClock(page) {
  const now = await page.evaluate(() => performance.now());
  await page.clock.runFor(FRAME_MS - (now % FRAME_MS));
}
// One frame after a gap of `ms` (the gap is the frame's whole time step).
const frameAfter = (page, ms) => page.clock.fastForward(ms);

describe("the page", () => {
  test("is one CR LF UTF-8 document holding the wordmark as one path that fills its 424 x 59 box", async () => {
    const bytes = readFileSync(assetPath(PAGE));
    const text = new TextDecoder("utf-8", { fatal: true }).decode(bytes);
    assert.equal(text.split("\r\n").some((line) => line.includes("\n")), false, "every line ends in CR LF");

    await withSaver({ width: 1920, height: 1080 }, async (page) => {
      const document = await page.evaluate(() => {
        const svg = document.querySelector("#logo-container > svg");
        const box = document.getElementById("logo-shape").getBBox();
        return {
          lang: document.documentElement.lang,
          title: document.title,
          bodyChildren: [...document.body.children].map((element) => element.id),
          viewBox: svg.getAttribute("viewBox"),
          svgFill: svg.getAttribute("fill"),
          svgChildren: [...svg.children].map((element) => `${element.localName}#${element.id}`),
          box: [box.x, box.y, box.width, box.height].map((value) => Math.round(value * 10) / 10),
          transition: getComputedStyle(document.getElementById("logo-shape")).transition,
        };
      });
      assert.deepEqual(document, {
        lang: "en",
        title: "Velune",
        bodyChildren: ["logo-container"],
        viewBox: "0 0 424 59",
        svgFill: "none",
        svgChildren: ["path#logo-shape"],
        box: [0, 0, 424, 59],
        transition: "fill 0.5s",
      });
      // The guard works in it: ready once, pointer hidden.
      assert.equal((await hostCalls(page, "ready")).length, 1);
      assert.equal(await page.evaluate(() => document.documentElement.style.cursor), "none");
    });
  });

  test("looks right at 1920 x 1080 (screenshot in build/screenshots)", async () => {
    await withSaver({ width: 1920, height: 1080, random: [0.45, 0.4, 0.9] }, async (page) => {
      await startClock(page);
      await page.clock.runFor(10 * FRAME_MS);
      // The colour fades in real time; show where it ends.
      await page.evaluate(() => document.getAnimations().forEach((animation) => animation.finish()));
      const folder = join(REPO_ROOT, "build", "screenshots");
      mkdirSync(folder, { recursive: true });
      await page.screenshot({ path: join(folder, "default-saver-1920x1080.png") });
      const state = await logoState(page);
      assert.deepEqual([state.width, state.height], [384, 53], "a fifth of the width, in proportion");
      assert.equal(state.fill, COLOURS.orange);
    });
  });

  const MISSING_ELEMENTS = [
    { name: "the container", cut: /<div id="logo-container">[\s\S]*<\/div>/ },
    { name: "the path", cut: /<path id="logo-shape"[^>]*>/ },
  ];
  for (const { name, cut } of MISSING_ELEMENTS) {
    test(`throws its error when ${name} is missing`, async () => {
      const page = await browser.newPage();
      try {
        const errors = [];
        page.on("pageerror", (error) => errors.push(error.message));
        const html = readFileSync(assetPath(PAGE), "utf8");
        assert.match(html, cut);
        await page.setContent(html.replace(cut, ""));
        await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(resolve)));
        assert.deepEqual(errors, ["Element #logo-container or #logo-shape not found!"]);
      } finally {
        await page.close();
      }
    });
  }
});

describe("motion", () => {
  const SPEEDS = [
    { width: 1920, height: 1080, speed: 196 },
    { width: 1000, height: 700, speed: 150 },
  ];
  for (const { width, height, speed } of SPEEDS) {
    test(`moves at ${speed} px/s on both axes, right and down, in a window ${width} wide`, async () => {
      await withSaver({ width, height, random: [0.1, 0.2] }, async (page) => {
        const { width: logoWidth, height: logoHeight } = await logoState(page);
        await startClock(page);
        const first = await logoState(page);
        assert.equal(first.left, null, "the first frame only starts the clock");

        await page.clock.runFor(FRAME_MS);
        const second = await logoState(page);
        near(second.left, 0.1 * (width - logoWidth) + (speed * FRAME_MS) / 1000, "left after one step");
        near(second.top, 0.2 * (height - logoHeight) + (speed * FRAME_MS) / 1000, "top after one step");

        await page.clock.runFor(10 * FRAME_MS);
        const later = await logoState(page);
        const seconds = (later.now - second.now) / 1000;
        near((later.left - second.left) / seconds, speed, "horizontal speed", 0.05);
        near((later.top - second.top) / seconds, speed, "vertical speed", 0.05);
      });
    });
  }

  // A 2000-wide window moves the logo (400 x 56) 200 px per second: with
  // steps of whole seconds every position is exact, so an edge can be
  // touched exactly. Each step is [gap in ms, left, top, colour changes]
  // after it; the start picks the first colour.
  const BOUNCE_CASES = [
    {
      name: "an edge touched exactly is a bounce, on all four sides, with one colour change each",
      height: 2000 + LOGO_HEIGHT,
      place: [0, 0],
      steps: [
        [7000, 1400, 1400, 1],
        [1000, 1600, 1600, 2], // right edge exactly
        [1000, 1400, 1800, 2],
        [1000, 1200, 2000, 3], // bottom edge exactly
        [5000, 200, 1000, 3],
        [1000, 0, 800, 4], // left edge exactly
        [3000, 600, 200, 4],
        [1000, 800, 0, 5], // top edge exactly
        [1000, 1000, 200, 5],
      ],
    },
    {
      name: "a corner reverses both directions and changes the colour once",
      height: 1600 + LOGO_HEIGHT,
      place: [0, 0],
      steps: [
        [8000, 1600, 1600, 2],
        [1000, 1400, 1400, 2],
      ],
    },
    {
      name: "a long gap is not capped: the logo is clamped to the edge it passed and turns back",
      height: 2000 + LOGO_HEIGHT,
      place: [0.5, 0],
      steps: [
        [9000, 1600, 1800, 2],
        [1000, 1400, 2000, 3],
        [60000, 0, 0, 4], // past two edges at once: still one bounce
        [1000, 200, 200, 4],
      ],
    },
  ];
  for (const { name, height, place, steps } of BOUNCE_CASES) {
    test(name, async () => {
      await withSaver({ width: 2000, height, random: place }, async (page) => {
        const start = await logoState(page);
        assert.deepEqual([start.width, start.height], [400, LOGO_HEIGHT]);
        await startClock(page);
        for (const [gap, left, top, colourChanges] of steps) {
          await frameAfter(page, gap);
          const state = await logoState(page);
          assert.deepEqual(
            { left: state.left, top: state.top, colourChanges: state.colourChanges },
            { left, top, colourChanges },
            `after a gap of ${gap} ms`,
          );
        }
      });
    });
  }

  test("a resize pulls the logo back inside at once, resizes it and sets the speed, keeping the direction", async () => {
    // Placed in the bottom-right corner: the first step bounces off it, so
    // the logo then moves left and up, away from the edges a shrink cuts.
    await withSaver({ width: 2000, height: 2000 + LOGO_HEIGHT, random: [1, 1] }, async (page) => {
      await startClock(page);
      await frameAfter(page, 1000);
      assert.deepEqual(await logoState(page).then(({ left, top }) => [left, top]), [1600, 2000]);

      // 1000 x 700: logo 200 x 28, 150 px/s. Pulled back to (800, 672), the
      // logo moves on from there; had it stayed outside, this step would
      // have bounced it off the new edges instead.
      await resizeViewport(page, 1000, 700);
      await frameAfter(page, 1000);
      let state = await logoState(page);
      assert.deepEqual(
        [state.width, state.height, state.left, state.top, state.colourChanges],
        [200, 28, 650, 522, 2],
      );

      // Wider again: larger and faster (200 px/s), same direction.
      await resizeViewport(page, 2000, 2000 + LOGO_HEIGHT);
      await frameAfter(page, 1000);
      state = await logoState(page);
      assert.deepEqual(
        [state.width, state.height, state.left, state.top, state.colourChanges],
        [400, LOGO_HEIGHT, 450, 322, 2],
      );
    });
  });
});

describe("colours", () => {
  test("each pick differs from the last one: red is drawn again at the start, the current colour later", async () => {
    // Random numbers in the order the page draws them: the place (x, y),
    // then the colour draws (index = floor(8 * number)).
    const draws = [1, 0, 0.0, 0.05, 0.9, 0.95, 0.8];
    await withSaver({ width: 2000, height: 2000 + LOGO_HEIGHT, random: draws }, async (page) => {
      let state = await logoState(page);
      assert.equal(state.fill, COLOURS.orange, "two reds drawn again, then orange");
      assert.equal(await page.evaluate(() => window.unusedRandom), 2);

      await startClock(page);
      await frameAfter(page, 1000); // the right edge
      state = await logoState(page);
      assert.equal(state.fill, COLOURS.white, "orange drawn again, then white");
      assert.equal(await page.evaluate(() => window.unusedRandom), 0);
      assert.equal(state.colourChanges, 2);
    });
  });

  test("the first pick may be white, the colour the logo starts with", async () => {
    await withSaver({ width: 1000, height: 700, random: [0.5, 0.5, 0.8] }, async (page) => {
      const state = await logoState(page);
      assert.equal(state.fill, COLOURS.white);
      assert.equal(state.colourChanges, 1);
    });
  });
});

describe("late layout", () => {
  // Keeps the logo out of the layout until the test lets it in, as when the
  // page is shown before its window has a size.
  function hideLogoUntilReleased() {
    document.addEventListener("readystatechange", () => {
      if (document.readyState === "interactive") document.getElementById("logo-container").style.display = "none";
    });
    window.releaseLogo = () => {
      document.getElementById("logo-container").style.display = "";
    };
  }

  test("starts within 50 ms of the logo getting a size", async () => {
    await withSaver({ width: 1000, height: 700, random: [0, 0, 0.5], extraScripts: [hideLogoUntilReleased] }, async (page) => {
      await page.clock.runFor(1000);
      let state = await logoState(page);
      assert.deepEqual([state.colourChanges, state.left], [0, null], "nothing starts without a size");

      await page.evaluate(() => window.releaseLogo());
      await page.clock.runFor(50);
      state = await logoState(page);
      assert.equal(state.colourChanges, 1, "started");
      await page.clock.runFor(2 * FRAME_MS);
      state = await logoState(page);
      near(state.left, (150 * FRAME_MS) / 1000, "moving from its place");
    });
  });
});
