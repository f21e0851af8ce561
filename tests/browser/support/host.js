// Stands in for the program around a screen-saver page: binds `ready` and
// `quit` the way the host does (before any page script; calls are recorded,
// their promises never settle), adds the shipped input guard as a start-up
// script, and puts the page's clock under the test's control so that no test
// depends on real time.
import { assetPath } from "./chromium.js";

function bindHostFunctions() {
  const calls = [];
  const record = (name) => () => {
    calls.push({ name, readyState: document.readyState, cursor: document.documentElement.style.cursor });
    return new Promise(() => {});
  };
  Object.defineProperty(window, "hostCalls", { value: calls });
  window.ready = record("ready");
  window.quit = record("quit");
}

// Opens `url` in a new page of `context` as the host would show it. The clock
// is installed and paused before the document exists: timers and animation
// frames run only through page.clock.runFor / fastForward. `beforeGuard` and
// `afterGuard` are extra start-up scripts around the guard: functions, or
// [function, argument] pairs.
export async function openHostedPage(context, url, { beforeGuard = [], afterGuard = [] } = {}) {
  const page = await context.newPage();
  const addScript = (script) => (Array.isArray(script) ? page.addInitScript(...script) : page.addInitScript(script));
  await page.clock.install({ time: 0 });
  await page.clock.pauseAt(1000);
  await page.addInitScript(bindHostFunctions);
  for (const script of beforeGuard) await addScript(script);
  await page.addInitScript({ path: assetPath("init.js") });
  for (const script of afterGuard) await addScript(script);
  await page.goto(url);
  return page;
}

export function hostCalls(page, name) {
  return page.evaluate((wanted) => window.hostCalls.filter((call) => call.name === wanted), name);
}

// Real touch input through the browser's input pipeline (Playwright has no
// touch-move of its own). The browser hands touch moves to the page a frame
// late, so a move waits until the page has it. Needs a context made with
// hasTouch.
export async function touchInput(page) {
  const session = await page.context().newCDPSession(page);
  await page.evaluate(() => {
    window.touchMovesArrived = 0;
    window.addEventListener("touchmove", () => window.touchMovesArrived++, true);
  });
  const send = (type, points) =>
    session.send("Input.dispatchTouchEvent", { type, touchPoints: points.map(([x, y]) => ({ x, y })) });
  return {
    start: (x, y) => send("touchStart", [[x, y]]),
    move: async (x, y) => {
      const arrived = await page.evaluate(() => window.touchMovesArrived);
      await send("touchMove", [[x, y]]);
      await page.waitForFunction((before) => window.touchMovesArrived > before, arrived, { polling: 10 });
    },
    cancel: () => send("touchCancel", []),
  };
}
