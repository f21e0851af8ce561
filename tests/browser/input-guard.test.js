// The input guard (assets/init.js) in a real page in Chromium, under a host
// that records `ready` and `quit`, with real mouse, keyboard and touch input
// and the page's clock driven by the test.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import { launchChromium } from "./support/chromium.js";
import { hostCalls, openHostedPage, touchInput } from "./support/host.js";

const PAGE_URL = new URL("./fixtures/guarded-page.html", import.meta.url).href;
const ARMING_DELAY_MS = 500;

let browser;
before(async () => {
  browser = await launchChromium();
});
after(async () => {
  await browser?.close();
});

async function withGuardedPage(body, options) {
  const context = await browser.newContext({ viewport: { width: 800, height: 600 }, hasTouch: true });
  try {
    const page = await openHostedPage(context, PAGE_URL, options);
    await body(page);
  } finally {
    await context.close();
  }
}

const rootCursor = (page) => page.evaluate(() => document.documentElement.style.cursor);
const pageSaw = (page) => page.evaluate(() => window.pageSaw);

describe("start-up", () => {
  test("reports ready once at DOMContentLoaded, then hides the pointer, defining no global", async () => {
    const snapshotBefore = () => {
      window.namesBeforeGuard = Object.getOwnPropertyNames(window);
    };
    const diffAfter = () => {
      window.namesAddedByGuard = Object.getOwnPropertyNames(window).filter(
        (name) => name !== "namesBeforeGuard" && !window.namesBeforeGuard.includes(name),
      );
    };
    await withGuardedPage(
      async (page) => {
        assert.deepEqual(await page.evaluate(() => window.namesAddedByGuard), []);
        const ready = await hostCalls(page, "ready");
        assert.deepEqual(ready, [{ name: "ready", readyState: "interactive", cursor: "" }]);
        assert.equal(await rootCursor(page), "none");

        await page.clock.runFor(5 * ARMING_DELAY_MS);
        assert.equal((await hostCalls(page, "ready")).length, 1);
        assert.deepEqual(await hostCalls(page, "quit"), []);
      },
      { beforeGuard: [snapshotBefore], afterGuard: [diffAfter] },
    );
  });
});

describe("keys, clicks and touches", () => {
  const QUIT_INPUTS = [
    { name: "a key press", event: "keydown", give: (page) => page.keyboard.press("Space") },
    { name: "a click", event: "click", give: (page) => page.mouse.click(200, 150) },
    {
      name: "a touch",
      event: "touchstart",
      give: async (page) => {
        const touch = await touchInput(page);
        await touch.start(200, 150);
        await touch.cancel();
      },
    },
  ];

  for (const input of QUIT_INPUTS) {
    test(`${input.name} quits only once armed, at once, every time, and reaches the page`, async () => {
      await withGuardedPage(async (page) => {
        const quits = async () => (await hostCalls(page, "quit")).length;

        await input.give(page);
        assert.equal(await quits(), 0, "right after DOMContentLoaded");
        await page.clock.runFor(ARMING_DELAY_MS - 1);
        await input.give(page);
        assert.equal(await quits(), 0, "1 ms before arming");

        await page.clock.runFor(1);
        await input.give(page);
        assert.equal(await quits(), 1, "once armed");
        await input.give(page);
        assert.equal(await quits(), 2, "again at the next one");

        // The pointer stays hidden: only a movement shows it again.
        for (const call of await hostCalls(page, "quit")) assert.equal(call.cursor, "none");
        assert.equal(await rootCursor(page), "none");
        // Not cancelled: the page gets every one of them.
        assert.equal((await pageSaw(page)).filter((type) => type === input.event).length, 4);
      });
    });
  }

  test("a wheel turn, another button or a held main button does not quit; the main button's release does", async () => {
    await withGuardedPage(async (page) => {
      await page.mouse.move(200, 150);
      await page.clock.runFor(ARMING_DELAY_MS);
      await page.mouse.wheel(0, 120);
      await page.mouse.down({ button: "right" });
      await page.mouse.up({ button: "right" });
      await page.mouse.down({ button: "middle" });
      await page.mouse.up({ button: "middle" });
      await page.mouse.down();
      assert.deepEqual(await hostCalls(page, "quit"), []);
      await page.mouse.up();
      assert.equal((await hostCalls(page, "quit")).length, 1);
    });
  });
});

describe("movements", () => {
  // Each step is [x, y] before arming, or [x, y, quits expected after it]
  // once armed; positions are in CSS pixels of the viewport.
  const MOVEMENT_CASES = [
    {
      name: "the first armed movement only sets the origin, however far it goes",
      unarmed: [[10, 10]],
      armed: [[700, 500, 0]],
    },
    {
      name: "movements before arming are swallowed and set no origin",
      unarmed: [[100, 100], [400, 400]],
      armed: [[100, 160, 0], [100, 209, 0], [100, 210, 1]],
    },
    {
      name: "49 pixels from the origin never quits, however often",
      armed: [[300, 300, 0], [349, 300, 0], [300, 349, 0], [251, 300, 0], [300, 251, 0], [349, 300, 0], [334, 334, 0]],
    },
    { name: "a 30 by 40 diagonal quits", armed: [[300, 300, 0], [330, 340, 1]] },
    { name: "exactly 50 pixels quits", armed: [[300, 300, 0], [250, 300, 1]] },
    {
      name: "a slow drift counts from the fixed origin, not along the path",
      armed: [[300, 300, 0], [320, 300, 0], [340, 300, 0], [349, 300, 0], [350, 300, 1]],
    },
    {
      name: "every further movement 50 pixels out quits again",
      armed: [[300, 300, 0], [300, 360, 1], [300, 370, 2], [310, 300, 2], [300, 400, 3]],
    },
  ];

  const POINTERS = [
    { name: "mouse", event: "mousemove", begin: async () => ({ move: (page, x, y) => page.mouse.move(x, y) }) },
    {
      name: "finger",
      event: "touchmove",
      // The finger goes down before arming (a touch start once armed would
      // quit by itself) and far from every step, so that the browser's touch
      // slop swallows none of them.
      begin: async (page) => {
        const touch = await touchInput(page);
        await touch.start(780, 20);
        return { move: (_page, x, y) => touch.move(x, y) };
      },
    },
  ];

  for (const pointer of POINTERS) {
    for (const { name, unarmed = [], armed } of MOVEMENT_CASES) {
      test(`${pointer.name}: ${name}`, async () => {
        await withGuardedPage(async (page) => {
          const { move } = await pointer.begin(page);
          for (const [x, y] of unarmed) await move(page, x, y);
          assert.deepEqual(await hostCalls(page, "quit"), [], "nothing quits before arming");
          await page.clock.runFor(ARMING_DELAY_MS);

          for (const [x, y, expected] of armed) {
            await move(page, x, y);
            const quits = await hostCalls(page, "quit");
            assert.equal(quits.length, expected, `quits after the move to (${x}, ${y})`);
            // The pointer shows again just before a movement quits.
            for (const call of quits) assert.equal(call.cursor, "default");
            assert.equal(await rootCursor(page), expected > 0 ? "default" : "none");
          }

          const seen = await page.evaluate(
            (type) => window.movements.filter((event) => event.type === type).length,
            pointer.event,
          );
          assert.equal(seen, unarmed.length + armed.length, "every movement reached the window");
          const pageMovements = (await pageSaw(page)).filter((type) => type.endsWith("move"));
          assert.deepEqual(pageMovements, [], "the page's own listeners never see a movement");
          // Browsers make touch listeners on the window passive by default, so
          // the guard's cancel of a touchmove is ignored there; mouse
          // movements are cancelled.
          const mouseNotCancelled = await page.evaluate(() =>
            window.movements.filter((event) => event.type === "mousemove" && !event.defaultPrevented).length,
          );
          assert.equal(mouseNotCancelled, 0, "every mouse movement is cancelled");
        });
      });
    }
  }
});
