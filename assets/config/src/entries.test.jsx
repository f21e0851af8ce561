import { act, screen, waitFor, within } from "@testing-library/react";
import { userEvent } from "@testing-library/user-event";
import { describe, expect, test } from "vitest";
import { builtin, button, lastSaved, loadConfig, loadRotation, rowNames, rowOf, selectedRows, startPage, view } from "./page-harness.jsx";
import { middleCut, readableAddress } from "./readable-address.js";
import { findByPrefix } from "./type-ahead.js";

const clock = { uri: "https://example.org/clock.html", name: "Clock" };
const board = { uri: "/home/me/boards/board.html", name: "Board" };
const cat = { uri: "https://cats.example/", name: "cat wall" };

describe("an entry's address as a person reads it", () => {
  test.each([
    ["a built-in saver", "screensavers/default/index.html", "Built-in"],
    ["a web address: host and path", "https://status.example.org/boards/main?tv=1#top", "status.example.org/boards/main"],
    ["a web address without a path", "https://status.example.org/", "status.example.org"],
    ["its port stays, its credentials never show", "http://me:secret@127.0.0.1:8080/a%20b", "127.0.0.1:8080/a b"],
    ["a file under the home folder", "/home/me/boards/board.html", "~/boards/board.html"],
    ["a file address under the home folder", "file:///home/me/My%20Pages/x.html", "~/My Pages/x.html"],
    ["a folder that only begins like the home folder", "/home/meadow/x.html", "/home/meadow/x.html"],
    ["a file elsewhere", "/srv/pages/x.html", "/srv/pages/x.html"],
    ["a Windows path", "C:\\pages\\x.html", "C:\\pages\\x.html"],
    ["text that is no address", "just words", "just words"],
  ])("%s", (_case, uri, read) => {
    expect(readableAddress(uri, { home: "/home/me" })).toBe(read);
  });

  test("a long one is cut in the middle, keeping its file name", () => {
    const text = "status.example.org/a/very/long/path/that/goes/on/and/on/board.html";
    const { head, tail } = middleCut(text);
    expect(head + tail).toBe(text);
    expect(tail).toBe("/board.html");
    expect(middleCut("short.example/x")).toEqual({ head: "short.example/x", tail: "" });
  });

  test("the row shows it under the name; the full address is its description", () => {
    startPage();
    loadConfig(view({ custom: [board, clock] }));
    act(() => window.loadDesktop({ home: "/home/me", screen: { width: 1920, height: 1080 } }));
    const row = rowOf("Board");
    expect(row.textContent).toContain("~/boards/board.html");
    const description = document.getElementById(row.getAttribute("aria-describedby"));
    expect(description.textContent).toBe(board.uri);
    expect(rowOf(builtin.name).textContent).toContain("Built-in");
  });

  test("in Simplified Chinese a built-in saver reads 内置", () => {
    startPage({ language: "zh-CN" });
    loadConfig(view());
    expect(rowOf(builtin.name).textContent).toContain("内置");
  });
});

describe("type-ahead", () => {
  const names = ["Velune Bounce", "Clock", "cat wall", "Board", "Cinema"];
  test.each([
    ["a letter: the next name with it", "c", 0, 1],
    ["the same letter again: the one after", "c", 1, 2],
    ["round past the end", "c", 4, 1],
    ["in any case", "B", 0, 3],
    ["a longer prefix may stay where it is", "cl", 1, 1],
    ["a longer prefix finds its name", "ci", 0, 4],
    ["repeated letters step on", "cc", 1, 2],
    ["nothing starts with it", "x", 0, -1],
  ])("%s", (_case, typed, from, found) => {
    expect(findByPrefix(names, typed, from)).toBe(found);
  });

  test("letters typed in the list move the focus to the entry they name, not the selection", async () => {
    const user = userEvent.setup();
    startPage();
    loadConfig(view({ custom: [clock, cat, board], selected: clock.uri }));
    rowOf(builtin.name).focus();
    await user.keyboard("ca");
    expect(document.activeElement).toBe(rowOf("cat wall"));
    expect(selectedRows()).toEqual(["Clock"]);
    await new Promise((resolve) => setTimeout(resolve, 800)); // a new search
    await user.keyboard("b");
    expect(document.activeElement).toBe(rowOf("Board"));
  });
});

describe("keys on a focused entry", () => {
  test("Delete removes a custom entry, as its Remove button does, and the focus stays in the list", async () => {
    const user = userEvent.setup();
    startPage();
    loadConfig(view({ custom: [clock, board], selected: clock.uri }));
    loadRotation({ enabled: true, order: "listed", monitors: "same", pages: [{ uri: clock.uri, seconds: 5, zoom: 100 }] });
    rowOf("Clock").focus();
    await user.keyboard("{Delete}");
    expect(rowNames()).toEqual([builtin.name, "Board"]);
    expect(selectedRows()).toEqual([]);
    await waitFor(() => expect(document.activeElement).toBe(rowOf("Board")));

    // A built-in entry stays.
    rowOf(builtin.name).focus();
    await user.keyboard("{Delete}");
    expect(rowNames()).toEqual([builtin.name, "Board"]);
  });

  test("F2 opens the editor on a custom entry, not on a built-in one", async () => {
    const user = userEvent.setup();
    startPage();
    loadConfig(view({ custom: [clock] }));
    rowOf(builtin.name).focus();
    await user.keyboard("{F2}");
    expect(screen.queryByRole("dialog", { hidden: true })).toBeNull();
    rowOf("Clock").focus();
    await user.keyboard("{F2}");
    const dialog = within(await screen.findByRole("dialog", { hidden: true }));
    expect(dialog.getByRole("textbox", { name: "Name", hidden: true }).value).toBe("Clock");
    expect(dialog.getByRole("textbox", { name: "Address", hidden: true }).value).toBe(clock.uri);
  });
});

// Opens the editor of the custom entry through its pencil button.
async function openEditor(user, name) {
  await user.click(button(`Edit ${name}`));
  return within(await screen.findByRole("dialog", { hidden: true }));
}

async function typeInto(user, field, text) {
  await user.clear(field);
  if (text !== "") await user.type(field, text);
}

describe("the editor", () => {
  test("renames and readdresses in place, keeping the selection; the rotation's pages follow", async () => {
    const user = userEvent.setup();
    const bridge = startPage();
    loadConfig(view({ custom: [clock, board], selected: clock.uri }));
    loadRotation({
      enabled: true,
      order: "listed",
      monitors: "same",
      pages: [
        { uri: board.uri, seconds: 5, zoom: 100 },
        { uri: clock.uri, seconds: 9, zoom: 150 },
      ],
    });
    const dialog = await openEditor(user, "Clock");
    await typeInto(user, dialog.getByRole("textbox", { name: "Name", hidden: true }), "Big clock");
    await typeInto(user, dialog.getByRole("textbox", { name: "Address", hidden: true }), "https://example.org/big-clock.html");
    await user.click(dialog.getByRole("button", { name: "Save", hidden: true }));
    await waitFor(() => expect(screen.queryByRole("dialog", { hidden: true })).toBeNull());

    expect(rowNames()).toEqual([builtin.name, "Big clock", "Board"]);
    expect(selectedRows()).toEqual(["Big clock"]);
    await user.click(button("Save and close"));
    await waitFor(() => expect(bridge.saveRotation).toHaveBeenCalledTimes(1));
    expect(JSON.parse(lastSaved(bridge))).toEqual({
      custom_sources: [{ uri: "https://example.org/big-clock.html", name: "Big clock" }, board],
      selected_uri: "https://example.org/big-clock.html",
    });
    expect(JSON.parse(bridge.saveRotation.mock.calls[0][0]).pages).toEqual([
      { uri: board.uri, seconds: 5, zoom: 100 },
      { uri: "https://example.org/big-clock.html", seconds: 9, zoom: 150 },
    ]);
  });

  test("an empty name takes the address; another entry's address is allowed, and said", async () => {
    const user = userEvent.setup();
    startPage();
    loadConfig(view({ custom: [clock, board], selected: builtin.uri }));
    const dialog = await openEditor(user, "Board");
    await typeInto(user, dialog.getByRole("textbox", { name: "Address", hidden: true }), clock.uri);
    expect(dialog.getByText("Already in the list")).toBeTruthy();
    await typeInto(user, dialog.getByRole("textbox", { name: "Name", hidden: true }), "");
    await user.click(dialog.getByRole("button", { name: "Save", hidden: true }));
    await waitFor(() => expect(screen.queryByRole("dialog", { hidden: true })).toBeNull());
    expect(rowNames()).toEqual([builtin.name, "Clock", clock.uri]);
    expect(selectedRows()).toEqual([builtin.name]);
  });

  test("a page of an address that another entry still holds stays on it", async () => {
    const user = userEvent.setup();
    const bridge = startPage();
    const twin = { uri: clock.uri, name: "Clock again" };
    loadConfig(view({ custom: [clock, twin] }));
    loadRotation({ enabled: true, order: "listed", monitors: "same", pages: [{ uri: clock.uri, seconds: 5, zoom: 100 }] });
    const dialog = await openEditor(user, "Clock again");
    await typeInto(user, dialog.getByRole("textbox", { name: "Address", hidden: true }), "https://example.org/other.html");
    await user.click(dialog.getByRole("button", { name: "Save", hidden: true }));
    await user.click(button("Save and close"));
    await waitFor(() => expect(bridge.saveRotation).toHaveBeenCalledTimes(1));
    expect(JSON.parse(bridge.saveRotation.mock.calls[0][0]).pages[0].uri).toBe(clock.uri);
  });

  test("Cancel and Escape change nothing; an empty address cannot be saved", async () => {
    const user = userEvent.setup();
    const bridge = startPage();
    loadConfig(view({ custom: [clock] }));
    let dialog = await openEditor(user, "Clock");
    await typeInto(user, dialog.getByRole("textbox", { name: "Name", hidden: true }), "Changed");
    await user.click(dialog.getByRole("button", { name: "Cancel", hidden: true }));
    await waitFor(() => expect(screen.queryByRole("dialog", { hidden: true })).toBeNull());
    dialog = await openEditor(user, "Clock");
    await typeInto(user, dialog.getByRole("textbox", { name: "Address", hidden: true }), "");
    expect(dialog.getByRole("button", { name: "Save", hidden: true }).disabled).toBe(true);
    await user.keyboard("{Escape}");
    await waitFor(() => expect(screen.queryByRole("dialog", { hidden: true })).toBeNull());
    expect(rowNames()).toEqual([builtin.name, "Clock"]);
    // Escape closed the dialog only: the window is still open.
    expect(bridge.quit).not.toHaveBeenCalled();
  });

  test("Choose local file... puts the chosen path into the address", async () => {
    const user = userEvent.setup();
    startPage({ calls: { choose: async () => "/home/me/new.html" } });
    loadConfig(view({ custom: [clock] }));
    const dialog = await openEditor(user, "Clock");
    await user.click(dialog.getByRole("button", { name: "Choose local file...", hidden: true }));
    await waitFor(() => expect(dialog.getByRole("textbox", { name: "Address", hidden: true }).value).toBe("/home/me/new.html"));
  });
});
