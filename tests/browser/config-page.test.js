// The built configuration page in Chromium, loaded exactly as the program
// loads it: one file, through a percent-encoded data: address, with the
// functions of the configuration window bound before its script runs.
import assert from "node:assert/strict";
import { mkdirSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import { builtConfigPage, dataAddress } from "../../bench/config-page-build.js";
import { REPO_ROOT, launchChromium } from "./support/chromium.js";

const SCREENSHOTS = join(REPO_ROOT, "build", "screenshots");

const WIDTH = 900;
const HEIGHT = 560;
const BUILTIN = { uri: "screensavers/default/index.html", name: "Velune Bounce" };
const CLOCK = { uri: "https://example.org/clock.html", name: "Clock" };
const AQUARIUM = {
  uri: "C:\\Users\\me\\Pages\\aquarium.html",
  name: "C:\\Users\\me\\Pages\\An aquarium with far too long a name to fit on one line of this window.html",
};
const CONFIG = { builtin_sources: [BUILTIN], custom_sources: [CLOCK, AQUARIUM], selected_uri: CLOCK.uri };

let browser;
let built;
let address;
before(async () => {
  built = builtConfigPage().toString("utf8");
  address = dataAddress(Buffer.from(built));
  browser = await launchChromium();
});
after(async () => {
  await browser?.close();
});

async function until(condition, what) {
  const deadline = Date.now() + 10000;
  while (!condition()) {
    if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}`);
    await new Promise((resolve) => setTimeout(resolve, 10));
  }
}

// Opens the page in a window of the program's size, 900 x 560. The bound
// functions record their calls; choose and save answer as given, preview
// once it is told to end, quit never answers (the process would be gone).
// Every request other than the data: address is recorded.
async function openConfigPage({
  locale = "en-US",
  colorScheme = "light",
  saveReply = "success",
  saveRotationReply = "success",
  chooseReply = "",
  extraReplies = {},
} = {}) {
  const context = await browser.newContext({ viewport: { width: WIDTH, height: HEIGHT }, locale, colorScheme });
  const page = await context.newPage();
  const calls = [];
  const requests = [];
  const errors = [];
  context.on("request", (request) => {
    if (!request.url().startsWith("data:")) requests.push(request.url());
  });
  page.on("pageerror", (error) => errors.push(error.message));
  let endPreview;
  const replies = {
    choose: () => chooseReply,
    save: () => saveReply,
    saveRotation: () => saveRotationReply,
    quit: () => new Promise(() => {}),
    preview: () => new Promise((resolve) => (endPreview = () => resolve("ended"))),
    ...extraReplies,
  };
  const bound = [
    ...new Set([
      ...["ready", "setTitle", "choose", "quit", "save", "saveRotation", "placePreview", "previewPage", "previewRotation", "preview"],
      ...Object.keys(extraReplies),
    ]),
  ];
  for (const name of bound) {
    await page.exposeFunction(name, (...args) => {
      calls.push({ name, args });
      return replies[name]?.();
    });
  }
  await page.goto(address);
  await until(() => calls.some((call) => call.name === "ready"), "ready");
  const called = (name) => calls.filter((call) => call.name === name).map((call) => call.args);
  return { context, page, calls, called, requests, errors, endPreview: () => endPreview() };
}

const EMPTY_ROTATION = { enabled: false, order: "listed", monitors: "same", pages: [] };
const ROTATION = {
  enabled: true,
  order: "shuffled",
  monitors: "each",
  pages: [
    { uri: CLOCK.uri, seconds: 300, zoom: 125 },
    { uri: BUILTIN.uri, seconds: 60, zoom: 100 },
    { uri: AQUARIUM.uri, seconds: 0, zoom: 100 },
  ],
};

// What the window's ready handler does: run the calls with the JSON text
// standing in the script as an object literal.
async function loadConfig(page, config = CONFIG, rotation = EMPTY_ROTATION) {
  await page.evaluate(`window.loadConfig(${JSON.stringify(config)}); window.loadRotation(${JSON.stringify(rotation)})`);
  await page.getByRole("grid").waitFor();
}

const rowNames = (page) => page.locator('[role="row"] [data-name]').allTextContents();
const selectedNames = (page) => page.locator('[role="row"][aria-selected="true"] [data-name]').allTextContents();
const focused = (page) =>
  page.evaluate(() => {
    const element = document.activeElement;
    const name = element.getAttribute("aria-label") ?? element.querySelector("[data-name]")?.textContent ?? element.textContent;
    return `${element.getAttribute("role") ?? element.tagName.toLowerCase()}:${name}`;
  });

test("the built page is a production build: React's errors minified, no development checks", () => {
  assert.match(built, /Minified React error/);
  for (const development of ["react-dom.development", "Each child in a list should have a unique", "validateDOMNesting"]) {
    assert.ok(!built.includes(development), `the page carries React's development build: ${development}`);
  }
});

describe("configuration page in Chromium", () => {
  test("draws nothing until loadConfig, then the list; ready comes before setTitle", async () => {
    const { context, page, calls, called, requests, errors } = await openConfigPage();
    try {
      await until(() => called("setTitle").length === 1, "setTitle");
      assert.deepEqual(
        calls.map((call) => call.name),
        ["ready", "setTitle"],
      );
      assert.deepEqual(called("setTitle"), [["Velune Configuration"]]);
      assert.equal(await page.title(), "Velune Settings");
      assert.equal(await page.locator("#root").innerHTML(), "");

      await loadConfig(page);
      assert.deepEqual(await rowNames(page), [BUILTIN.name, CLOCK.name, AQUARIUM.name]);
      assert.deepEqual(await selectedNames(page), [CLOCK.name]);
      assert.deepEqual(requests, []);
      assert.deepEqual(errors, []);
    } finally {
      await context.close();
    }
  });

  test("keyboard: the tabs, then Down moves, Space selects, Right enters the entry's buttons, Left and Down leave them", async () => {
    const { context, page, called } = await openConfigPage();
    try {
      await loadConfig(page);
      // The tabs come first, then the list.
      await page.keyboard.press("Tab");
      assert.equal(await focused(page), "tab:Screen savers");
      await page.keyboard.press("Tab");
      assert.equal(await focused(page), `row:${BUILTIN.name}`);
      await page.keyboard.press("ArrowDown");
      assert.equal(await focused(page), `row:${CLOCK.name}`);
      await page.keyboard.press("ArrowDown");
      await page.keyboard.press("Space");
      assert.deepEqual(await selectedNames(page), [AQUARIUM.name]);

      await page.keyboard.press("ArrowUp");
      await page.keyboard.press("ArrowRight");
      assert.equal(await focused(page), `button:Edit ${CLOCK.name}`);
      await page.keyboard.press("ArrowRight");
      assert.equal(await focused(page), `button:Remove ${CLOCK.name}`);
      const back = [];
      for (let step = 0; step < 2; step += 1) {
        await page.keyboard.press("ArrowLeft");
        back.push(await focused(page));
      }
      assert.deepEqual(back, [`button:Edit ${CLOCK.name}`, `row:${CLOCK.name}`]);
      await page.keyboard.press("ArrowRight");
      await page.keyboard.press("ArrowDown");
      assert.equal(await focused(page), `row:${AQUARIUM.name}`);

      // Enter on the remove button removes the entry without selecting it.
      await page.keyboard.press("ArrowUp");
      await page.keyboard.press("ArrowRight");
      await page.keyboard.press("ArrowRight");
      await page.keyboard.press("Enter");
      assert.deepEqual(await rowNames(page), [BUILTIN.name, AQUARIUM.name]);
      assert.deepEqual(await selectedNames(page), [AQUARIUM.name]);

      await page.getByRole("button", { name: "Save and close" }).click();
      await until(() => called("save").length === 1, "save");
      assert.deepEqual(JSON.parse(called("save")[0][0]), { custom_sources: [AQUARIUM], selected_uri: AQUARIUM.uri });
      await until(() => called("quit").length === 1, "quit");
    } finally {
      await context.close();
    }
  });

  test("layout: one-line names cut with an ellipsis, Preview at the footer's left, the rest at its right in their order", async () => {
    const { context, page } = await openConfigPage();
    try {
      await loadConfig(page);
      const cell = page.getByRole("row").nth(2).locator("[data-name]");
      const text = await cell.evaluate((element) => ({
        cut: element.scrollWidth > element.clientWidth,
        overflow: getComputedStyle(element).textOverflow,
        lines: Math.round(element.getBoundingClientRect().height / parseFloat(getComputedStyle(element).lineHeight)),
      }));
      assert.deepEqual(text, { cut: true, overflow: "ellipsis", lines: 1 });

      const names = ["Preview", "Add custom screen saver", "Cancel", "Save and close"];
      const boxes = [];
      for (const name of names) boxes.push(await page.getByRole("button", { name, exact: true }).boundingBox());
      assert.equal(Math.round(boxes[0].x), 20);
      for (let i = 1; i < boxes.length; i += 1) assert.ok(boxes[i - 1].x + boxes[i - 1].width < boxes[i].x);
      assert.ok(boxes[1].x - (boxes[0].x + boxes[0].width) > 100, "Preview stands apart, at the left");
      assert.equal(Math.round(boxes[3].x + boxes[3].width), WIDTH - 20);
      assert.equal(Math.round(boxes[3].y + boxes[3].height), HEIGHT - 20);
    } finally {
      await context.close();
    }
  });

  test("the add dialog takes the chosen path and adds it; no request leaves the page", async () => {
    const path = "C:\\Users\\me\\Pages\\rain.html";
    const { context, page, requests, errors } = await openConfigPage({ chooseReply: path });
    try {
      await loadConfig(page);
      await page.getByRole("button", { name: "Add custom screen saver" }).click();
      const field = page.getByPlaceholder("Enter URL or choose local file...");
      await field.fill("typed");
      await page.getByRole("button", { name: "Choose local file..." }).click();
      await assertEventually(async () => (await field.inputValue()) === path, "the chosen path in the field");
      await page.getByRole("button", { name: "Add", exact: true }).click();
      await page.getByRole("dialog").waitFor({ state: "detached" });
      assert.deepEqual(await rowNames(page), [BUILTIN.name, CLOCK.name, AQUARIUM.name, path]);
      assert.deepEqual(requests, []);
      assert.deepEqual(errors, []);
    } finally {
      await context.close();
    }
  });
});

async function assertEventually(check, what) {
  const deadline = Date.now() + 10000;
  while (!(await check())) {
    if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}`);
    await new Promise((resolve) => setTimeout(resolve, 10));
  }
}

describe("rotation view in Chromium", () => {
  test("a rotation built with pointer and keyboard is saved after the configuration; the view fits the window", async () => {
    const { context, page, calls, called, errors } = await openConfigPage();
    try {
      await loadConfig(page);
      await page.getByRole("tab", { name: "Rotation" }).click();
      await page.getByRole("switch", { name: "Show several pages in turn" }).click();
      await page.getByRole("combobox", { name: "Monitors" }).selectOption("each");
      const choice = page.getByRole("combobox", { name: "Page to add" });
      for (const source of [CLOCK, AQUARIUM]) {
        await choice.selectOption(source.uri);
        await page.getByRole("button", { name: "Add to rotation" }).click();
      }
      const seconds = page.getByRole("spinbutton", { name: `Seconds ${CLOCK.name}` });
      await seconds.fill("90");
      await seconds.press("Tab");
      // Arrow Up on the zoom steps it by five.
      const zoom = page.getByRole("spinbutton", { name: `Zoom % ${AQUARIUM.name}` });
      await zoom.focus();
      await page.keyboard.press("ArrowUp");
      await page.getByRole("checkbox", { name: `Stays ${AQUARIUM.name}` }).check();
      await page.getByRole("button", { name: `Move up ${AQUARIUM.name}` }).click();

      // Every control of a row lies inside the window, right of the name.
      const row = page.getByRole("listitem", { name: CLOCK.name });
      const rowBox = await row.boundingBox();
      for (const control of await row.getByRole("button").all()) {
        const box = await control.boundingBox();
        assert.ok(box.x + box.width <= WIDTH - 20, "a button of the row runs off the window");
      }
      assert.ok(rowBox.x >= 20 && rowBox.x + rowBox.width <= WIDTH - 20);

      await page.getByRole("button", { name: "Save and close" }).click();
      await until(() => called("quit").length === 1, "quit");
      assert.deepEqual(
        calls.map((call) => call.name).filter((name) => name.startsWith("save") || name === "quit"),
        ["save", "saveRotation", "quit"],
      );
      assert.deepEqual(called("saveRotation"), [
        [
          JSON.stringify({
            enabled: true,
            order: "listed",
            monitors: "each",
            pages: [
              { uri: AQUARIUM.uri, seconds: 0, zoom: 105 },
              { uri: CLOCK.uri, seconds: 90, zoom: 100 },
            ],
          }),
        ],
      ]);
      assert.deepEqual(errors, []);
    } finally {
      await context.close();
    }
  });

  test("a long rotation scrolls inside its view; the footer stays at the bottom", async () => {
    const { context, page } = await openConfigPage();
    try {
      const pages = Array.from({ length: 12 }, (_, index) => ({ uri: `${CLOCK.uri}?${index}`, seconds: 10, zoom: 100 }));
      await loadConfig(page, CONFIG, { ...ROTATION, pages });
      await page.getByRole("tab", { name: "Rotation" }).click();
      const list = page.getByRole("list", { name: "Rotation" });
      const scroll = await list.evaluate((element) => ({ scrolls: element.scrollHeight > element.clientHeight }));
      assert.deepEqual(scroll, { scrolls: true });
      const save = await page.getByRole("button", { name: "Save and close" }).boundingBox();
      assert.equal(Math.round(save.y + save.height), HEIGHT - 20);
      const listBox = await list.boundingBox();
      assert.ok(listBox.y + listBox.height <= save.y, "the list runs under the footer");
    } finally {
      await context.close();
    }
  });

  test("removing a source from the list takes it out of the rotation", async () => {
    const { context, page, called } = await openConfigPage();
    try {
      await loadConfig(page, CONFIG, ROTATION);
      await page.getByRole("button", { name: `Remove ${CLOCK.name}` }).click();
      await page.getByRole("tab", { name: "Rotation" }).click();
      assert.deepEqual(
        await page.getByRole("listitem").evaluateAll((rows) => rows.map((row) => row.getAttribute("aria-label"))),
        [BUILTIN.name, AQUARIUM.name],
      );
      await page.getByRole("button", { name: "Save and close" }).click();
      await until(() => called("saveRotation").length === 1, "saveRotation");
      assert.deepEqual(
        JSON.parse(called("saveRotation")[0][0]).pages.map((entry) => entry.uri),
        [BUILTIN.uri, AQUARIUM.uri],
      );
    } finally {
      await context.close();
    }
  });
});

describe("screenshots", () => {
  for (const colorScheme of ["light", "dark"]) {
    for (const locale of ["en-US", "zh-CN"]) {
      test(`${colorScheme}, ${locale}`, async () => {
        const { context, page, called } = await openConfigPage({ locale, colorScheme, chooseReply: AQUARIUM.uri });
        try {
          await loadConfig(page);
          const chinese = locale === "zh-CN";
          assert.deepEqual(called("setTitle"), [[chinese ? "Velune 设置" : "Velune Configuration"]]);
          mkdirSync(SCREENSHOTS, { recursive: true });
          const name = `config-page-${colorScheme}-${locale}`;
          // The pointer over an unselected entry shows the hover colour beside the selected one.
          await page.getByRole("row").nth(0).hover();
          await page.screenshot({ path: join(SCREENSHOTS, `${name}.png`) });

          await page.getByRole("button", { name: chinese ? "添加自定义屏保" : "Add custom screen saver" }).click();
          await page.getByRole("button", { name: chinese ? "选择本地文件..." : "Choose local file..." }).click();
          const field = page.getByRole("textbox");
          await assertEventually(async () => (await field.inputValue()) === AQUARIUM.uri, "the chosen path");
          await page.screenshot({ path: join(SCREENSHOTS, `${name}-dialog.png`) });
          await page.keyboard.press("Escape");
          await page.getByRole("dialog").waitFor({ state: "detached" });

          await page.evaluate(`window.loadRotation(${JSON.stringify(ROTATION)})`);
          await page.getByRole("tab", { name: chinese ? "轮播" : "Rotation" }).click();
          await page.getByRole("listitem").first().waitFor();
          await page.mouse.move(0, 0);
          await page.screenshot({ path: join(SCREENSHOTS, `${name}-rotation.png`) });

          await page.getByRole("button", { name: `${chinese ? "时间" : "When"} ${CLOCK.name}` }).click();
          await page.getByRole("button", { name: chinese ? "添加时间段" : "Add a time" }).click();
          await page.getByRole("checkbox", { name: chinese ? "星期日, 时间段 1" : "Sunday, Time 1" }).uncheck();
          await page.mouse.move(0, 0);
          await page.screenshot({ path: join(SCREENSHOTS, `${name}-when.png`) });
        } finally {
          await context.close();
        }
      });
    }
  }
});

describe("preview and keys in Chromium", () => {
  test("the pane stands beside the list in the monitor's proportions, is taken away under a dialog, and loads what rests", async () => {
    const { context, page, called } = await openConfigPage();
    try {
      await loadConfig(page);
      await page.evaluate(() => window.loadDesktop({ home: "/home/me", screen: { width: 1280, height: 800 } }));
      await until(() => called("previewPage").length === 1, "the pane's first page");
      assert.deepEqual(called("previewPage")[0], [CLOCK.uri, 100]);
      const placed = () => called("placePreview").at(-1);
      await assertEventually(async () => placed()[3] > 0 && Math.abs(placed()[2] / placed()[3] - 1.6) < 0.02, "a pane of 16:10");
      const list = await page.getByRole("grid").boundingBox();
      const [x, y, width] = placed();
      assert.ok(x >= list.x + list.width, "the pane overlaps the list");
      assert.ok(x + width <= WIDTH - 20 && y >= list.y - 1);

      await page.getByRole("button", { name: "Add custom screen saver" }).click();
      await page.getByRole("dialog").waitFor();
      await assertEventually(async () => placed().join() === "0,0,0,0", "the pane taken away");
      await page.keyboard.press("Escape");
      await page.getByRole("dialog").waitFor({ state: "detached" });
      await assertEventually(async () => placed()[2] === width, "the pane back");
    } finally {
      await context.close();
    }
  });

  test("Alt+P previews the unsaved choice and gives the focus back; Ctrl+S saves; Escape cancels", async () => {
    const { context, page, called, endPreview } = await openConfigPage();
    try {
      await loadConfig(page);
      await page.getByRole("row").nth(2).click();
      await page.keyboard.press("Alt+p");
      await until(() => called("preview").length === 1, "preview");
      assert.deepEqual(called("preview")[0][0], AQUARIUM.uri);
      assert.equal(JSON.parse(called("preview")[0][1]).enabled, false);
      await page.getByRole("button", { name: "Cancel" }).focus();
      endPreview();
      await assertEventually(async () => (await focused(page)) === `row:${AQUARIUM.name}`, "the focus back on the entry");
      assert.deepEqual(called("save"), []);

      await page.keyboard.press("Control+s");
      await until(() => called("quit").length === 1, "quit after saving");
      assert.equal(JSON.parse(called("save")[0][0]).selected_uri, AQUARIUM.uri);
      await page.keyboard.press("Escape");
      await until(() => called("quit").length === 2, "Escape's quit");
    } finally {
      await context.close();
    }
  });

  test("type-ahead, Delete and F2 on the list; the editor keeps the entry's place and selection, and its rotation pages", async () => {
    const { context, page, called } = await openConfigPage();
    try {
      await loadConfig(page, CONFIG, ROTATION);
      await page.getByRole("row").nth(0).focus();
      await page.keyboard.type("cl");
      assert.equal(await focused(page), `row:${CLOCK.name}`);
      await page.keyboard.press("F2");
      const dialog = page.getByRole("dialog");
      await dialog.waitFor();
      await dialog.getByRole("textbox", { name: "Address" }).fill("https://example.org/clock-2.html");
      await dialog.getByRole("textbox", { name: "Name" }).fill("");
      await dialog.getByRole("button", { name: "Save", exact: true }).click();
      await dialog.waitFor({ state: "detached" });
      assert.deepEqual(await rowNames(page), [BUILTIN.name, "https://example.org/clock-2.html", AQUARIUM.name]);
      assert.deepEqual(await selectedNames(page), ["https://example.org/clock-2.html"]);

      await page.getByRole("row").nth(2).focus();
      await page.keyboard.press("Delete");
      assert.deepEqual(await rowNames(page), [BUILTIN.name, "https://example.org/clock-2.html"]);
      await page.getByRole("button", { name: "Save and close" }).click();
      await until(() => called("saveRotation").length === 1, "saveRotation");
      assert.deepEqual(
        JSON.parse(called("saveRotation")[0][0]).pages.map((entry) => entry.uri),
        ["https://example.org/clock-2.html", BUILTIN.uri],
      );
    } finally {
      await context.close();
    }
  });
});

// axe-core's rules over the page as a person meets it. Left out: Fluent's
// focus sentinels (tabster's "dummy" elements, hidden from assistive
// technology on purpose, which move the focus on when Tab lands on them).
async function accessibilityViolations(page) {
  // Colours are judged once the dialogs' and buttons' transitions are over.
  await page.waitForFunction(() => document.getAnimations().every((animation) => animation.playState !== "running"));
  await page.addScriptTag({ path: join(REPO_ROOT, "node_modules", "axe-core", "axe.min.js") });
  const results = await page.evaluate(() =>
    window.axe.run({ exclude: [["[data-tabster-dummy]"]] }, { resultTypes: ["violations"] }),
  );
  return results.violations.map((violation) => `${violation.id}: ${violation.nodes.map((node) => node.target.join(" ")).join(", ")}`);
}

const REMOTE_LIST = {
  url: "https://signage.example/wall-7.json",
  minutes: 5,
  last_check: 1798887600,
  last_change: 1798884000,
  last_error: "HTTP status 503",
  list: { enabled: true, order: "listed", monitors: "same", pages: [{ uri: CLOCK.uri, seconds: 300, zoom: 100 }] },
};

describe("accessibility", () => {
  for (const colorScheme of ["light", "dark"]) {
    for (const locale of ["en-US", "zh-CN"]) {
      test(`no violation on either tab or in either dialog: ${colorScheme}, ${locale}`, async () => {
        const { context, page } = await openConfigPage({ locale, colorScheme });
        const chinese = locale === "zh-CN";
        try {
          await loadConfig(page, CONFIG, ROTATION);
          await page.evaluate(() => window.previewNotice("not_ready"));
          assert.deepEqual(await accessibilityViolations(page), [], "the list");

          await page.getByRole("button", { name: chinese ? "添加自定义屏保" : "Add custom screen saver" }).click();
          await page.getByRole("dialog").waitFor();
          assert.deepEqual(await accessibilityViolations(page), [], "the add dialog");
          await page.keyboard.press("Escape");
          await page.getByRole("dialog").waitFor({ state: "detached" });

          await page.getByRole("button", { name: `${chinese ? "编辑" : "Edit"} ${CLOCK.name}` }).click();
          await page.getByRole("dialog").waitFor();
          await page.getByRole("textbox", { name: chinese ? "地址" : "Address" }).fill(AQUARIUM.uri);
          assert.deepEqual(await accessibilityViolations(page), [], "the edit dialog, saying the address is listed");
          await page.keyboard.press("Escape");
          await page.getByRole("dialog").waitFor({ state: "detached" });

          await page.getByRole("tab", { name: chinese ? "轮播" : "Rotation" }).click();
          await page.getByRole("listitem").first().waitFor();
          assert.deepEqual(await accessibilityViolations(page), [], "the rotation");

          // The organisation's list from a server, read-only above the rotation.
          await page.evaluate(`window.loadRemoteList(${JSON.stringify(REMOTE_LIST)})`);
          await page.getByText(REMOTE_LIST.url).waitFor();
          assert.deepEqual(await accessibilityViolations(page), [], "the rotation under a list from a server");
          await page.screenshot({ path: join(SCREENSHOTS, `config-page-remote-list-${colorScheme}-${locale}.png`) });

          // A page's "When", with a window that cannot be kept (no day).
          await page.getByRole("button", { name: `${chinese ? "时间" : "When"} ${CLOCK.name}` }).click();
          await page.getByRole("dialog").waitFor();
          await page.getByRole("button", { name: chinese ? "添加时间段" : "Add a time" }).click();
          await page.getByRole("checkbox", { name: chinese ? "星期一, 时间段 1" : "Monday, Time 1" }).waitFor();
          for (const day of chinese ? ["一", "二", "三", "四", "五", "六", "日"] : ["Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"]) {
            await page.getByRole("checkbox", { name: chinese ? `星期${day}, 时间段 1` : `${day}, Time 1` }).uncheck();
          }
          assert.deepEqual(await accessibilityViolations(page), [], "the When dialog, saying a day is needed");
          await page.keyboard.press("Escape");
          await page.getByRole("dialog").waitFor({ state: "detached" });
        } finally {
          await context.close();
        }
      });
    }
  }
});

// The rows' pictures and marks, the host's line, the list's tools and the
// website data, as the window answers them.
const PICTURE =
  "data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNkaPhfDwAEhAGAXqXbtQAAAABJRU5ErkJggg==";
const NO_HOST = {
  host: "none",
  state: "none_running",
  seconds: 0,
  line: { en: "No screen-saver host is running", "zh-cn": "没有运行屏保宿主程序" },
  setup: {
    host: "xscreensaver",
    how: "xscreensaver_add_program",
    file: "~/.xscreensaver",
    words: { en: "Add this line to the programs: list of ~/.xscreensaver:", "zh-cn": "将此行加入 ~/.xscreensaver 的 programs: 列表：" },
    copy: '  "Velune" velune -root \\n\\',
  },
  running: [],
};
const SITES = {
  sites: [
    { site: "example.org", bytes: 12300, kinds: ["cookies", "local_storage"] },
    { site: "cdn.example", bytes: 2500000, kinds: ["cache"] },
  ],
};
const HEALTH = {
  pages: [
    { uri: CLOCK.uri, outcome: "other_host", at: 1798754400, ms: 900, host: "login.example.org" },
    { uri: AQUARIUM.uri, outcome: "not_loaded", at: 1798754400, reason: "Could not connect: Connection refused" },
  ],
};

describe("the list's extras", () => {
  for (const colorScheme of ["light", "dark"]) {
    for (const locale of ["en-US", "zh-CN"]) {
      test(`no violation with the pictures, the marks, the host's line, an import's notice and the website data: ${colorScheme}, ${locale}`, async () => {
        const { context, page } = await openConfigPage({
          locale,
          colorScheme,
          extraReplies: {
            hostStatus: () => NO_HOST,
            takePictures: () => undefined,
            copyText: () => undefined,
            importList: () => ({ outcome: "read", list: { custom_sources: [{ uri: "https://new.example/", name: "New" }, CLOCK], rotation: null } }),
            websiteData: () => SITES,
            forgetWebsiteData: () => ({ outcome: "forgotten", pictures: [] }),
          },
        });
        const chinese = locale === "zh-CN";
        try {
          await loadConfig(page);
          await page.evaluate(
            ([health, picture, uri]) => {
              window.loadPageHealth(health);
              window.loadPicture({ uri, picture });
            },
            [HEALTH, PICTURE, CLOCK.uri],
          );
          await page.locator("[data-host-line]").waitFor();
          await page.locator("[data-mark]").first().waitFor();
          assert.deepEqual(await accessibilityViolations(page), [], "the list with its extras");


          await page.getByRole("button", { name: chinese ? "设置方法" : "How to set it up" }).click();
          await page.getByRole("dialog").waitFor();
          assert.deepEqual(await accessibilityViolations(page), [], "how to set it up");
          await page.keyboard.press("Escape");
          await page.getByRole("dialog").waitFor({ state: "detached" });

          await page.getByRole("button", { name: chinese ? "导入..." : "Import..." }).click();
          await page.getByText(chinese ? "新增 1 个，1 个已在列表中" : "1 new, 1 already in the list").waitFor();
          assert.deepEqual(await accessibilityViolations(page), [], "the import's notice");

          await page.getByRole("button", { name: chinese ? "网站数据..." : "Website data..." }).click();
          await page.getByRole("dialog").getByText("cdn.example").waitFor();
          assert.deepEqual(await accessibilityViolations(page), [], "the website data");
          await page.getByRole("button", { name: chinese ? "忘记所有登录" : "Forget all sign-ins" }).click();
          await page.getByRole("alertdialog").waitFor();
          assert.deepEqual(await accessibilityViolations(page), [], "the question before forgetting");
          await page.screenshot({ path: join(SCREENSHOTS, `config-page-forget-all-${colorScheme}-${locale}.png`) });
        } finally {
          await context.close();
        }
      });
    }
  }
});

// The organisation's policies as the window tells them (loadManaged comes
// first): the selection, the organisation's sources and the rotation locked
// in one file, the user's own sources refused in another.
const POLICY_FOLDER = "/etc/velune/policies/managed";
const BOARD = { uri: "https://status.example.org/board", name: "Status board" };
const MANAGED = {
  locks: [
    { member: "selected_uri", file: `${POLICY_FOLDER}/50-site.json`, file_name: "50-site.json" },
    { member: "custom_sources", file: `${POLICY_FOLDER}/50-site.json`, file_name: "50-site.json" },
    { member: "allow_user_sources", file: `${POLICY_FOLDER}/90-host.json`, file_name: "90-host.json" },
    { member: "rotation", file: `${POLICY_FOLDER}/50-site.json`, file_name: "50-site.json" },
  ],
  organisation_sources: [BOARD],
  user_sources_allowed: false,
};
const MANAGED_CONFIG = { builtin_sources: [BUILTIN], custom_sources: [], selected_uri: BOARD.uri };
const MANAGED_ROTATION = {
  enabled: true,
  order: "listed",
  monitors: "same",
  pages: [
    { uri: BOARD.uri, seconds: 300, zoom: 100 },
    { uri: BUILTIN.uri, seconds: 60, zoom: 100 },
  ],
};

async function loadManaged(page, managed = MANAGED, config = MANAGED_CONFIG, rotation = MANAGED_ROTATION) {
  await page.evaluate(
    `window.loadManaged(${JSON.stringify(managed)}); window.loadConfig(${JSON.stringify(config)}); window.loadRotation(${JSON.stringify(rotation)})`,
  );
  await page.getByRole("grid").waitFor();
}

const tooltipText = (page) => page.getByRole("tooltip").allTextContents();

describe("the organisation's policies in Chromium", () => {
  test("the bar above the tabs; the locks' tooltips to the pointer and the keyboard; the locked choice in the pane", async () => {
    const { context, page, called, errors } = await openConfigPage();
    try {
      await loadManaged(page);
      const bar = await page.getByRole("group", { name: "Some settings are managed by your organisation" }).boundingBox();
      const tabs = await page.getByRole("tablist").boundingBox();
      assert.deepEqual([Math.round(bar.x), Math.round(bar.y), Math.round(bar.width)], [20, 20, WIDTH - 40]);
      assert.ok(bar.y + bar.height <= tabs.y, "the bar overlaps the tabs");
      const save = await page.getByRole("button", { name: "Save and close" }).boundingBox();
      assert.equal(Math.round(save.y + save.height), HEIGHT - 20);

      // The pane shows the locked selection, the organisation's source.
      await until(() => called("previewPage").length === 1, "the pane's first page");
      assert.deepEqual(called("previewPage")[0], [BOARD.uri, 100]);

      // The pointer on the locked entry, then the keyboard on the locked button.
      await page.getByRole("row", { name: BOARD.name }).hover();
      await assertEventually(async () => (await tooltipText(page)).join() === `${BOARD.uri}Set by your organisation (50-site.json)`, "the entry's tooltip");
      await page.mouse.move(0, 0);
      const add = page.getByRole("button", { name: "Add custom screen saver" });
      await page.getByRole("button", { name: "Preview" }).focus();
      await page.keyboard.press("Tab");
      assert.equal(await focused(page), "button:Add custom screen saver");
      await assertEventually(async () => (await tooltipText(page)).includes("Set by your organisation (90-host.json)"), "the button's tooltip");
      await add.click({ force: true });
      assert.equal(await page.getByRole("dialog").count(), 0, "a locked Add opened its dialog");

      // A click on another entry chooses nothing.
      await page.getByRole("row", { name: BUILTIN.name }).click();
      assert.deepEqual(await selectedNames(page), [BOARD.name]);
      assert.deepEqual(errors, []);
    } finally {
      await context.close();
    }
  });

  test("Details: the pane makes way while they are open; Escape closes them and not the window", async () => {
    const { context, page, called } = await openConfigPage();
    try {
      await loadManaged(page);
      const placed = () => called("placePreview").at(-1);
      await assertEventually(async () => placed()?.[2] > 0, "the pane placed");
      const width = placed()[2];
      await page.getByRole("button", { name: "Details" }).click();
      const dialog = page.getByRole("dialog", { name: "Settings your organisation manages" });
      await dialog.waitFor();
      await assertEventually(async () => placed().join() === "0,0,0,0", "the pane taken away");
      assert.deepEqual(
        await dialog.getByRole("row").evaluateAll((rows) => rows.map((row) => row.lastElementChild.textContent)),
        ["Set in", ...MANAGED.locks.map((lock) => lock.file)],
      );
      // A path stands on one line.
      const cell = dialog.getByRole("cell", { name: MANAGED.locks[0].file }).first();
      const lines = await cell.evaluate((element) => Math.round(element.getBoundingClientRect().height / parseFloat(getComputedStyle(element).lineHeight)));
      assert.ok(lines <= 2, `the path takes ${lines} lines`);
      await page.keyboard.press("Escape");
      await dialog.waitFor({ state: "detached" });
      await assertEventually(async () => placed()[2] === width, "the pane back");
      assert.deepEqual(called("quit"), []);
    } finally {
      await context.close();
    }
  });

  test("the locked rotation is shown and played, never changed; the save sends only what is the user's", async () => {
    const { context, page, called } = await openConfigPage();
    try {
      await loadManaged(page);
      await page.getByRole("tab", { name: "Rotation" }).click();
      const onOff = page.getByRole("switch", { name: "Show several pages in turn" });
      await onOff.click({ force: true });
      assert.equal(await onOff.isChecked(), true);
      assert.equal(await page.getByRole("button", { name: "Add to rotation" }).getAttribute("aria-disabled"), "true");
      await page.getByRole("img", { name: "Set by your organisation (50-site.json)" }).hover();
      await assertEventually(async () => (await tooltipText(page)).includes("Set by your organisation (50-site.json)"), "the lock's tooltip");
      await page.getByRole("button", { name: "Play" }).click();
      await until(() => called("previewRotation").length === 1, "Play");
      assert.deepEqual(JSON.parse(called("previewRotation")[0][0]).pages.map((entry) => entry.uri), [BOARD.uri, BUILTIN.uri]);

      await page.getByRole("button", { name: "Save and close" }).click();
      await until(() => called("quit").length === 1, "quit");
      assert.deepEqual(called("save"), [[JSON.stringify({ custom_sources: [], selected_uri: BOARD.uri })]]);
      assert.deepEqual(called("saveRotation"), [[JSON.stringify(MANAGED_ROTATION)]]);
    } finally {
      await context.close();
    }
  });

  for (const colorScheme of ["light", "dark"]) {
    for (const locale of ["en-US", "zh-CN"]) {
      test(`no accessibility violation with the bar, its details and the locks; screenshots: ${colorScheme}, ${locale}`, async () => {
        const { context, page } = await openConfigPage({ locale, colorScheme });
        const chinese = locale === "zh-CN";
        const name = `config-page-managed-${colorScheme}-${locale}`;
        try {
          // The user's own sources allowed here, so that their entries stand beside the organisation's.
          const managed = { ...MANAGED, locks: MANAGED.locks.filter((lock) => lock.member !== "allow_user_sources"), user_sources_allowed: true };
          await loadManaged(page, managed, { ...MANAGED_CONFIG, custom_sources: [CLOCK] });
          assert.deepEqual(await accessibilityViolations(page), [], "the list");
          mkdirSync(SCREENSHOTS, { recursive: true });
          await page.getByRole("row", { name: BOARD.name }).hover();
          await page.getByRole("tooltip").waitFor();
          await page.screenshot({ path: join(SCREENSHOTS, `${name}.png`) });
          await page.mouse.move(0, 0);

          await page.getByRole("button", { name: chinese ? "详细信息" : "Details" }).click();
          await page.getByRole("dialog").waitFor();
          assert.deepEqual(await accessibilityViolations(page), [], "the details");
          await page.screenshot({ path: join(SCREENSHOTS, `${name}-details.png`) });
          await page.keyboard.press("Escape");
          await page.getByRole("dialog").waitFor({ state: "detached" });

          await page.getByRole("tab", { name: chinese ? "轮播" : "Rotation" }).click();
          await page.getByRole("listitem").first().waitFor();
          assert.deepEqual(await accessibilityViolations(page), [], "the locked rotation");
          await page.screenshot({ path: join(SCREENSHOTS, `${name}-rotation.png`) });
        } finally {
          await context.close();
        }
      });
    }
  }
});
