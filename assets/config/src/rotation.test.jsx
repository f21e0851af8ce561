import { screen, waitFor, within } from "@testing-library/react";
import { userEvent } from "@testing-library/user-event";
import { describe, expect, test, vi } from "vitest";
import { builtin, button, loadConfig, loadRotation, startPage, view } from "./page-harness.jsx";
import { movePage, wholeWithin, withoutSource } from "./rotation.js";

const clock = { uri: "https://example.org/clock.html", name: "Clock" };
const board = { uri: "/home/me/board.html", name: "Board" };

const rotationRows = () =>
  within(screen.getByRole("list", { hidden: true }))
    .queryAllByRole("listitem", { hidden: true })
    .map((row) => row.getAttribute("aria-label"));
const spin = (name) => screen.getByRole("spinbutton", { name, hidden: true });
const savedRotation = (bridge) => JSON.parse(bridge.saveRotation.mock.calls.at(-1)[0]);

async function openRotation(user, rotation) {
  const bridge = startPage();
  loadConfig(view({ custom: [clock, board] }));
  if (rotation) loadRotation(rotation);
  await user.click(screen.getByRole("tab", { name: "Rotation" }));
  return bridge;
}

async function addToRotation(user, name) {
  const choice = screen.getByRole("combobox", { name: "Page to add", hidden: true });
  await user.selectOptions(choice, within(choice).getByRole("option", { name, hidden: true }));
  await user.click(button("Add to rotation"));
}

// Types into a spin button and leaves it, which commits the text.
async function typeInto(user, name, text) {
  const field = spin(name);
  await user.clear(field);
  await user.type(field, text);
  await user.tab();
}

describe("rotation view", () => {
  test("shows the stored rotation: pages by their sources' names, an unknown address as itself", async () => {
    const user = userEvent.setup();
    await openRotation(user, {
      enabled: true,
      order: "shuffled",
      monitors: "each",
      pages: [
        { uri: board.uri, seconds: 0, zoom: 100 },
        { uri: "https://elsewhere.example/", seconds: 30, zoom: 150 },
      ],
    });
    expect(rotationRows()).toEqual(["Board", "https://elsewhere.example/"]);
    expect(screen.getByRole("switch", { hidden: true }).checked).toBe(true);
    expect(screen.getByRole("combobox", { name: "Order", hidden: true }).value).toBe("shuffled");
    expect(screen.getByRole("combobox", { name: "Monitors", hidden: true }).value).toBe("each");
    expect(screen.getByRole("checkbox", { name: "Stays Board", hidden: true }).checked).toBe(true);
    expect(spin("Seconds Board").disabled).toBe(true);
    expect(spin("Seconds https://elsewhere.example/").value).toBe("30");
    expect(spin("Zoom % https://elsewhere.example/").value).toBe("150");
  });

  test("a rotation built through the view is sent after the configuration, every member in the file's order", async () => {
    const user = userEvent.setup();
    const bridge = await openRotation(user);
    expect(screen.getByText("No pages yet: add them from the list above.")).toBeTruthy();

    await user.click(screen.getByRole("switch", { hidden: true }));
    await user.selectOptions(screen.getByRole("combobox", { name: "Order", hidden: true }), "shuffled");
    await user.selectOptions(screen.getByRole("combobox", { name: "Monitors", hidden: true }), "each");
    await addToRotation(user, "Clock");
    await addToRotation(user, builtin.name);
    await addToRotation(user, "Board");
    await typeInto(user, "Seconds Clock", "300");
    await typeInto(user, "Zoom % Clock", "125");
    await user.click(screen.getByRole("checkbox", { name: `Stays ${builtin.name}`, hidden: true }));
    await user.click(button("Move up Board"));
    await user.click(button("Save and close"));

    await waitFor(() => expect(bridge.quit).toHaveBeenCalledTimes(1));
    expect(bridge.saveRotation.mock.calls).toEqual([
      [
        '{"enabled":true,"order":"shuffled","monitors":"each","pages":[' +
          '{"uri":"https://example.org/clock.html","seconds":300,"zoom":125},' +
          '{"uri":"/home/me/board.html","seconds":60,"zoom":100},' +
          '{"uri":"screensavers/default/index.html","seconds":0,"zoom":100}]}',
      ],
    ]);
    const order = (mock) => mock.mock.invocationCallOrder[0];
    expect(order(bridge.save)).toBeLessThan(order(bridge.saveRotation));
    expect(order(bridge.saveRotation)).toBeLessThan(order(bridge.quit));
  });

  test.each([
    ["seconds below the least", "Seconds Clock", "1", 2],
    ["seconds above the most", "Seconds Clock", "100000", 86400],
    ["zoom below the least", "Zoom % Clock", "10", 25],
    ["zoom above the most", "Zoom % Clock", "900", 500],
  ])("%s are held to the bounds the file allows", async (_case, field, typed, kept) => {
    const user = userEvent.setup();
    const bridge = await openRotation(user, { enabled: true, order: "listed", monitors: "same", pages: [{ uri: clock.uri, seconds: 60, zoom: 100 }] });
    await typeInto(user, field, typed);
    await user.click(button("Save and close"));
    await waitFor(() => expect(bridge.saveRotation).toHaveBeenCalledTimes(1));
    const page = savedRotation(bridge).pages[0];
    expect(field.startsWith("Seconds") ? page.seconds : page.zoom).toBe(kept);
  });

  test("unticking Stays gives the page a minute; the ends of the list cannot move further", async () => {
    const user = userEvent.setup();
    const bridge = await openRotation(user, {
      enabled: false,
      order: "listed",
      monitors: "same",
      pages: [
        { uri: clock.uri, seconds: 0, zoom: 100 },
        { uri: board.uri, seconds: 10, zoom: 100 },
      ],
    });
    expect(button("Move up Clock").disabled).toBe(true);
    expect(button("Move down Board").disabled).toBe(true);
    await user.click(screen.getByRole("checkbox", { name: "Stays Clock", hidden: true }));
    await user.click(button("Remove Board"));
    await user.click(button("Save and close"));
    await waitFor(() => expect(bridge.saveRotation).toHaveBeenCalledTimes(1));
    expect(savedRotation(bridge)).toEqual({ enabled: false, order: "listed", monitors: "same", pages: [{ uri: clock.uri, seconds: 60, zoom: 100 }] });
  });

  test("a source removed from the list leaves the rotation too; other addresses stay", async () => {
    const user = userEvent.setup();
    const bridge = startPage();
    loadConfig(view({ custom: [clock, board] }));
    loadRotation({
      enabled: true,
      order: "listed",
      monitors: "same",
      pages: [
        { uri: clock.uri, seconds: 5, zoom: 100 },
        { uri: board.uri, seconds: 5, zoom: 100 },
        { uri: clock.uri, seconds: 9, zoom: 100 },
        { uri: "https://elsewhere.example/", seconds: 5, zoom: 100 },
      ],
    });
    await user.click(button("Remove Clock"));
    await user.click(screen.getByRole("tab", { name: "Rotation" }));
    expect(rotationRows()).toEqual(["Board", "https://elsewhere.example/"]);
    await user.click(button("Save and close"));
    await waitFor(() => expect(bridge.saveRotation).toHaveBeenCalledTimes(1));
    expect(savedRotation(bridge).pages.map((page) => page.uri)).toEqual([board.uri, "https://elsewhere.example/"]);
  });

  test.each([
    ["the configuration's save fails: the rotation is not sent", "failed", "success", 0],
    ["the rotation's save fails", "success", "failed", 1],
  ])("%s, and the window stays open", async (_case, configReply, rotationReply, rotationCalls) => {
    const user = userEvent.setup();
    const bridge = startPage({
      calls: { save: vi.fn(async () => configReply), saveRotation: vi.fn(async () => rotationReply) },
    });
    loadConfig(view());
    await user.click(button("Save and close"));
    await waitFor(() => expect(bridge.save).toHaveBeenCalledTimes(1));
    await new Promise((resolve) => setTimeout(resolve, 0));
    expect(bridge.saveRotation).toHaveBeenCalledTimes(rotationCalls);
    expect(bridge.quit).not.toHaveBeenCalled();
  });

  test("Cancel in the rotation view quits without sending either file", async () => {
    const user = userEvent.setup();
    const bridge = await openRotation(user);
    await addToRotation(user, "Clock");
    await user.click(button("Cancel"));
    expect(bridge.quit).toHaveBeenCalledTimes(1);
    expect(bridge.save).not.toHaveBeenCalled();
    expect(bridge.saveRotation).not.toHaveBeenCalled();
  });

  test("without loadRotation the rotation sent is the empty, disabled one", async () => {
    const user = userEvent.setup();
    const bridge = startPage();
    loadConfig(view());
    await user.click(button("Save and close"));
    await waitFor(() => expect(bridge.saveRotation).toHaveBeenCalledTimes(1));
    expect(bridge.saveRotation.mock.calls[0]).toEqual(['{"enabled":false,"order":"listed","monitors":"same","pages":[]}']);
  });

  test("a long rotation is shown fifty pages at a time, and every page is saved", async () => {
    const user = userEvent.setup();
    const address = (index) => `https://example.org/board-${index}`;
    const pages = Array.from({ length: 10000 }, (_page, index) => ({ uri: address(index), seconds: 60, zoom: 100 }));
    const bridge = await openRotation(user, { enabled: true, order: "listed", monitors: "same", pages });
    const shownRange = () => [rotationRows().length, rotationRows()[0], rotationRows().at(-1)];
    expect(shownRange()).toEqual([50, address(0), address(49)]);
    expect(screen.getByText("Pages 1–50 of 10,000")).toBeTruthy();
    expect(button("Earlier pages").disabled).toBe(true);

    await user.click(button("Later pages"));
    expect(shownRange()).toEqual([50, address(50), address(99)]);
    expect(button("Earlier pages").disabled).toBe(false);
    await typeInto(user, `Seconds ${address(60)}`, "300");
    // The first of a part moved up goes to the part before, and the view
    // follows it.
    await user.click(button(`Move up ${address(50)}`));
    expect(shownRange()).toEqual([50, address(0), address(50)]);
    // A page added goes to the end, and the view with it.
    await addToRotation(user, "Clock");
    expect(shownRange()).toEqual([1, "Clock", "Clock"]);
    expect(screen.getByText("Pages 10,001–10,001 of 10,001")).toBeTruthy();
    expect(button("Later pages").disabled).toBe(true);
    // Removed, the last part is empty: the view shows the part before.
    await user.click(button("Remove Clock"));
    expect(shownRange()).toEqual([50, address(9950), address(9999)]);

    await user.click(button("Save and close"));
    await waitFor(() => expect(bridge.saveRotation).toHaveBeenCalledTimes(1));
    const saved = savedRotation(bridge).pages;
    expect(saved).toHaveLength(10000);
    expect(saved.slice(49, 51).map((page) => page.uri)).toEqual([address(50), address(49)]);
    expect(saved[60].seconds).toBe(300);
  });

  test("in Simplified Chinese", async () => {
    const user = userEvent.setup();
    startPage({ language: "zh-CN" });
    loadConfig(view({ custom: [clock] }));
    loadRotation({ enabled: true, order: "listed", monitors: "same", pages: [{ uri: clock.uri, seconds: 5, zoom: 100 }] });
    await user.click(screen.getByRole("tab", { name: "轮播" }));
    expect(screen.getByRole("switch", { name: "轮流显示多个页面", hidden: true })).toBeTruthy();
    expect(screen.getByRole("combobox", { name: "顺序", hidden: true })).toBeTruthy();
    expect(screen.getByRole("combobox", { name: "显示器", hidden: true })).toBeTruthy();
    expect(spin("秒数 Clock")).toBeTruthy();
    expect(spin("缩放 % Clock")).toBeTruthy();
    expect(button("加入轮播")).toBeTruthy();
    for (const label of ["上移 Clock", "下移 Clock", "移除 Clock"]) expect(button(label)).toBeTruthy();
  });
});

describe("rotation changes", () => {
  test.each([
    [5, 2, 10, 5],
    [1, 2, 10, 2],
    [11, 2, 10, 10],
    ["7", 2, 10, 7],
    [" 8 ", 2, 10, 8],
    ["", 2, 10, null],
    ["abc", 2, 10, null],
    [undefined, 2, 10, null],
    [null, 2, 10, null],
  ])("wholeWithin(%j, %i, %i) is %j", (value, min, max, expected) => {
    expect(wholeWithin(value, min, max)).toBe(expected);
  });

  test("movePage swaps neighbours and leaves the ends alone", () => {
    const rotation = { pages: ["a", "b", "c"].map((uri) => ({ uri })) };
    const uris = (moved) => moved.pages.map((page) => page.uri);
    expect(uris(movePage(rotation, 1, -1))).toEqual(["b", "a", "c"]);
    expect(uris(movePage(rotation, 1, 1))).toEqual(["a", "c", "b"]);
    expect(movePage(rotation, 0, -1)).toBe(rotation);
    expect(movePage(rotation, 2, 1)).toBe(rotation);
  });

  test("withoutSource keeps a page whose address another entry still holds", () => {
    const rotation = { pages: [{ uri: "a" }, { uri: "b" }] };
    expect(withoutSource(rotation, "a", [{ uri: "a" }])).toBe(rotation);
    expect(withoutSource(rotation, "a", []).pages).toEqual([{ uri: "b" }]);
  });
});
