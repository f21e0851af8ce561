import { act, screen, waitFor, within } from "@testing-library/react";
import { userEvent } from "@testing-library/user-event";
import { describe, expect, test } from "vitest";
import { failure, failureWords, isWebAddress, outcomesByAddress } from "./page-health.js";
import { builtin, button, loadConfig, rowOf, startPage, view } from "./page-harness.jsx";
import { pictureBox } from "./row-picture.jsx";
import { languages } from "./strings.js";

const board = { uri: "https://board.example/", name: "Board" };
const closed = { uri: "http://127.0.0.1:9/", name: "Closed" };
const file = { uri: "/home/me/clock.html", name: "Clock" };
const PNG = "data:image/png;base64,iVBORw0KGgo=";
const AT = Date.UTC(2025, 4, 12, 20, 10) / 1000;

const pictureOf = (name) => rowOf(name).querySelector("[data-picture]");

describe("a row's picture", () => {
  test("the list asks for every page's picture once it is drawn; an icon of its kind shows until one comes", async () => {
    const bridge = startPage();
    loadConfig(view({ custom: [board, file] }));
    await waitFor(() => expect(bridge.takePictures).toHaveBeenCalledTimes(1));
    expect(bridge.takePictures.mock.calls[0]).toEqual([builtin.uri, board.uri, file.uri]);
    for (const name of [builtin.name, board.name, file.name]) {
      expect(pictureOf(name).dataset.picture).toBe("icon");
    }
    // The built-in saver's, the web page's and the file's icons differ.
    const icons = [builtin.name, board.name, file.name].map((name) => pictureOf(name).innerHTML);
    expect(new Set(icons).size).toBe(3);

    act(() => window.loadPicture({ uri: board.uri, picture: PNG }));
    expect(pictureOf(board.name).dataset.picture).toBe("shown");
    expect(pictureOf(board.name).querySelector("img").getAttribute("src")).toBe(PNG);
    expect(pictureOf(file.name).dataset.picture).toBe("icon");
    // Nothing a picture says is read out: the row's name says it.
    expect(pictureOf(board.name).parentElement.getAttribute("aria-hidden")).toBe("true");
    // A second configuration (a repeated ready) asks nothing again.
    loadConfig(view({ custom: [board, file] }));
    expect(bridge.takePictures).toHaveBeenCalledTimes(1);
  });

  test("an added or edited address is pictured; a picture that is no text is ignored", async () => {
    const user = userEvent.setup();
    const bridge = startPage();
    loadConfig(view({ custom: [board] }));
    await user.click(button("Add custom screen saver"));
    await user.type(await screen.findByPlaceholderText("Enter URL or choose local file..."), "https://new.example/");
    await user.click(button("Add"));
    expect(bridge.takePictures).toHaveBeenLastCalledWith("https://new.example/");

    await user.click(button(`Edit ${board.name}`));
    const dialog = within(await screen.findByRole("dialog", { hidden: true }));
    const address = dialog.getByRole("textbox", { name: "Address", hidden: true });
    await user.clear(address);
    await user.type(address, "https://moved.example/");
    await user.click(dialog.getByRole("button", { name: "Save", hidden: true }));
    expect(bridge.takePictures).toHaveBeenLastCalledWith("https://moved.example/");

    act(() => window.loadPicture({ uri: "https://moved.example/", picture: 42 }));
    expect(pictureOf(board.name).dataset.picture).toBe("icon");
  });

  test.each([
    ["16:9", { width: 1920, height: 1080 }, { width: 96, height: 54 }],
    ["16:10", { width: 1280, height: 800 }, { width: 86, height: 54 }],
    ["4:3", { width: 1024, height: 768 }, { width: 72, height: 54 }],
    ["21:9", { width: 2560, height: 1080 }, { width: 96, height: 41 }],
    ["unknown", { width: 0, height: 0 }, { width: 96, height: 54 }],
  ])("the picture's box keeps the monitor's proportions (%s), as the picture was taken", (_name, screenSize, box) => {
    expect(pictureBox(screenSize)).toEqual(box);
  });
});

describe("marks of pages that failed last time", () => {
  const record = {
    pages: [
      { uri: board.uri, outcome: "not_ready", at: AT },
      { uri: file.uri, outcome: "shown", at: AT, ms: 900 },
      { uri: closed.uri, outcome: "not_loaded", at: AT, reason: "Could not connect: Connection refused" },
      // The newest outcome of an address is the one that counts.
      { uri: board.uri, outcome: "other_host", at: AT, ms: 1200, host: "login.example" },
    ],
  };

  test("only a failure marks a row; its words are the row's description and its tooltip", async () => {
    const user = userEvent.setup();
    startPage();
    loadConfig(view({ custom: [board, file, closed] }));
    act(() => window.loadPageHealth(record));
    expect(rowOf(file.name).querySelector("[data-mark]")).toBeNull();
    expect(rowOf(builtin.name).querySelector("[data-mark]")).toBeNull();

    const row = rowOf(closed.name);
    const mark = row.querySelector("[data-mark]");
    expect(mark.getAttribute("role")).toBe("img");
    const words = mark.getAttribute("aria-label");
    expect(words).toMatch(/^Last time \(.+\) it could not be loaded: Could not connect: Connection refused$/);
    const described = row
      .getAttribute("aria-describedby")
      .split(" ")
      .map((id) => document.getElementById(id).textContent);
    expect(described).toEqual([closed.uri, words]);

    await user.hover(mark);
    const tooltip = await screen.findByText(words, { selector: "div" });
    expect(tooltip.parentElement.textContent).toContain(closed.uri);
  });

  test("a page sent to another host offers Sign in... on its row, which opens the sign-in window on its address", async () => {
    const user = userEvent.setup();
    const bridge = startPage();
    loadConfig(view({ custom: [board, closed] }));
    act(() => window.loadPageHealth(record));
    expect(rowOf(board.name).querySelector("[data-mark]").getAttribute("aria-label")).toMatch(
      /it was sent to login\.example: it may need a sign-in\.$/,
    );
    expect(screen.queryByRole("button", { name: `Sign in... ${closed.name}`, hidden: true })).toBeNull();
    await user.click(button(`Sign in... ${board.name}`));
    expect(bridge.signIn.mock.calls).toEqual([[board.uri]]);
    // The click is no selection.
    expect(rowOf(board.name).getAttribute("aria-selected")).toBe("false");
  });

  test.each(Object.entries({ not_ready: "未能在 10 秒内就绪", process_ended: "网页进程已结束", memory_replaced: "内存超出上限", other_host: "被转到 login.example" }))(
    "in Simplified Chinese (%s)",
    (outcome, words) => {
      const said = failureWords({ outcome, at: AT, host: "login.example" }, languages.zh_cn.strings, "zh-cn");
      expect(said).toContain(words);
      expect(said).toMatch(/^上次（.*2025.*）/);
    },
  );

  test("the record's rules: an unknown outcome marks nothing, and only web addresses sign in", () => {
    const outcomes = outcomesByAddress({ pages: [{ uri: "a", outcome: "something_new", at: AT }, { outcome: "not_ready" }] });
    expect(failure(outcomes, "a")).toBeNull();
    expect(outcomesByAddress(null).size).toBe(0);
    expect([board.uri, "HTTPS://X.EXAMPLE", "https://", file.uri, "file:///x.html", builtin.uri].map(isWebAddress)).toEqual([
      true,
      true,
      false,
      false,
      false,
      false,
    ]);
  });
});

describe("a row's menu", () => {
  test("Sign in... for a web address and Refresh picture for every custom entry; neither selects the row", async () => {
    const user = userEvent.setup();
    const bridge = startPage();
    loadConfig(view({ custom: [board, file] }));
    expect(screen.queryByRole("button", { name: `More for ${builtin.name}`, hidden: true })).toBeNull();

    await user.click(button(`More for ${board.name}`));
    const items = await screen.findAllByRole("menuitem", { hidden: true });
    expect(items.map((item) => item.textContent)).toEqual(["Sign in...", "Refresh picture"]);
    await user.click(items[0]);
    expect(bridge.signIn.mock.calls).toEqual([[board.uri]]);

    await user.click(button(`More for ${file.name}`));
    const fileItems = await screen.findAllByRole("menuitem", { hidden: true });
    expect(fileItems.map((item) => item.textContent)).toEqual(["Refresh picture"]);
    await user.click(fileItems[0]);
    expect(bridge.refreshPicture.mock.calls).toEqual([[file.uri]]);
    expect(rowOf(board.name).getAttribute("aria-selected")).toBe("false");
    expect(rowOf(file.name).getAttribute("aria-selected")).toBe("false");
  });

  // The arrow keys into the entry are the browser tests' (jsdom lays nothing out).
  test("Enter opens the menu; Escape closes it and does not cancel the window", async () => {
    const user = userEvent.setup();
    const bridge = startPage();
    loadConfig(view({ custom: [board] }));
    button(`More for ${board.name}`).focus();
    await user.keyboard("{Enter}");
    await screen.findAllByRole("menuitem", { hidden: true });
    await user.keyboard("{Escape}");
    await waitFor(() => expect(screen.queryAllByRole("menuitem", { hidden: true })).toEqual([]));
    expect(bridge.quit).not.toHaveBeenCalled();
  });

  test("in Simplified Chinese", async () => {
    const user = userEvent.setup();
    startPage({ language: "zh-CN" });
    loadConfig(view({ custom: [board] }));
    await user.click(button(`更多操作： ${board.name}`));
    const items = await screen.findAllByRole("menuitem", { hidden: true });
    expect(items.map((item) => item.textContent)).toEqual(["登录...", "刷新图片"]);
  });
});
