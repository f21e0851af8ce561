import { screen, waitFor } from "@testing-library/react";
import { userEvent } from "@testing-library/user-event";
import { describe, expect, test, vi } from "vitest";
import { mergeImported } from "./list-exchange.js";
import { builtin, button, loadConfig, loadRotation, rowNames, startPage, view } from "./page-harness.jsx";

const board = { uri: "https://board.example/", name: "Board" };
const clock = { uri: "https://clock.example/", name: "Clock" };
const rain = { uri: "/home/me/rain.html", name: "Rain" };
const rotation = { enabled: true, order: "listed", monitors: "same", pages: [{ uri: board.uri, seconds: 30, zoom: 100 }] };
const empty = { enabled: false, order: "listed", monitors: "same", pages: [] };

const notice = () => document.querySelector("[data-list-notice]")?.textContent ?? "";

describe("merging an imported list", () => {
  const config = view({ custom: [board] });
  test.each([
    [
      "new addresses join at the end, listed ones (built-in too) are counted, each once",
      { custom_sources: [clock, { ...board, name: "Other name" }, { ...builtin, name: "x" }, clock, rain], rotation: null },
      empty,
      { custom: [board, clock, rain], already: 2, rotation: empty, pagesAdded: 0 },
    ],
    [
      "an address without a name is named after itself",
      { custom_sources: [{ uri: clock.uri, name: "" }], rotation: null },
      empty,
      { custom: [board, { uri: clock.uri, name: clock.uri }], already: 0, rotation: empty, pagesAdded: 0 },
    ],
    [
      "a rotation with pages gains the pages it does not show yet, and keeps its settings",
      {
        custom_sources: [clock],
        rotation: { enabled: false, order: "shuffled", monitors: "each", pages: [{ uri: board.uri, seconds: 5, zoom: 50 }, { uri: clock.uri, seconds: 9, zoom: 80 }] },
      },
      rotation,
      { custom: [board, clock], already: 0, rotation: { ...rotation, pages: [...rotation.pages, { uri: clock.uri, seconds: 9, zoom: 80 }] }, pagesAdded: 1 },
    ],
    [
      "an empty rotation takes the imported one with its settings",
      { custom_sources: [], rotation: { enabled: true, order: "shuffled", monitors: "each", pages: [{ uri: board.uri, seconds: 5, zoom: 50 }] } },
      empty,
      { custom: [board], already: 0, rotation: { enabled: true, order: "shuffled", monitors: "each", pages: [{ uri: board.uri, seconds: 5, zoom: 50 }] }, pagesAdded: 1 },
    ],
  ])("%s", (_name, imported, before, expected) => {
    const merged = mergeImported(config, before, imported);
    expect(merged.config.custom_sources.map(({ uri, name }) => ({ uri, name }))).toEqual(expected.custom);
    expect(merged.config.builtin_sources).toEqual(config.builtin_sources);
    expect(merged.already).toBe(expected.already);
    expect(merged.rotation).toEqual(expected.rotation);
    expect(merged.pagesAdded).toBe(expected.pagesAdded);
  });
});

describe("Import... and Export...", () => {
  test("Import merges what the window read, says n new and m already in the list, and Save keeps it", async () => {
    const user = userEvent.setup();
    const read = { outcome: "read", file: "/home/me/list.json", list: { custom_sources: [clock, board], rotation: null } };
    const bridge = startPage({ calls: { importList: vi.fn(async () => read) } });
    loadConfig(view({ custom: [board], selected: board.uri }));
    loadRotation(rotation);
    await user.click(button("Import..."));
    await waitFor(() => expect(notice()).toContain("1 new, 1 already in the list"));
    expect(notice()).toContain("Save and close keeps them; Cancel leaves the list as it was.");
    expect(rowNames()).toEqual([builtin.name, board.name, clock.name]);
    expect(bridge.takePictures).toHaveBeenLastCalledWith(clock.uri);
    // Nothing is stored until Save.
    expect(bridge.save).not.toHaveBeenCalled();
    await user.click(button("Save and close"));
    expect(JSON.parse(bridge.save.mock.calls[0][0]).custom_sources.map((source) => source.uri)).toEqual([board.uri, clock.uri]);
  });

  test("a rotation imported with its pages is said too; Cancel stores nothing", async () => {
    const user = userEvent.setup();
    const imported = { custom_sources: [clock], rotation: { ...empty, pages: [{ uri: clock.uri, seconds: 9, zoom: 100 }] } };
    const bridge = startPage({ calls: { importList: vi.fn(async () => ({ outcome: "read", file: "/x.json", list: imported })) } });
    loadConfig(view({ custom: [board] }));
    loadRotation(rotation);
    await user.click(button("Import..."));
    await waitFor(() => expect(notice()).toContain("1 new, 0 already in the list; 1 added to the rotation"));
    await user.click(button("Cancel"));
    expect(bridge.quit).toHaveBeenCalled();
    expect(bridge.save).not.toHaveBeenCalled();
    expect(bridge.saveRotation).not.toHaveBeenCalled();
  });

  test.each([
    ["en-US", { refusal: "not_a_file" }, "/tmp/list.fifo was not imported: it is not a regular file"],
    ["en-US", { refusal: "too_large" }, "/tmp/list.fifo was not imported: it is larger than 16 MiB"],
    ["en-US", { refusal: "not_an_address", line: 3 }, "/tmp/list.fifo was not imported: line 3 is not an address"],
    ["zh-CN", { refusal: "not_an_address", line: 3 }, "/tmp/list.fifo 未导入：第 3 行不是地址"],
    ["zh-CN", { refusal: "not_a_list" }, "/tmp/list.fifo 未导入：它不是 Velune 导出的列表"],
  ])("a refused file (%s, %j) changes nothing and says why", async (language, refusal, words) => {
    const user = userEvent.setup();
    const reply = { outcome: "refused", file: "/tmp/list.fifo", line: 0, ...refusal };
    startPage({ language, calls: { importList: vi.fn(async () => reply) } });
    loadConfig(view({ custom: [board] }));
    await user.click(button(language === "zh-CN" ? "导入..." : "Import..."));
    await waitFor(() => expect(notice()).toBe(words));
    expect(rowNames()).toEqual([builtin.name, board.name]);
  });

  test("a cancelled choice says nothing; the notice can be dismissed", async () => {
    const user = userEvent.setup();
    const bridge = startPage({ calls: { exportList: vi.fn(async () => ({ outcome: "failed" })) } });
    loadConfig(view({ custom: [board] }));
    await user.click(button("Import..."));
    await waitFor(() => expect(bridge.importList).toHaveBeenCalled());
    expect(notice()).toBe("");
    await user.click(button("Export..."));
    await waitFor(() => expect(notice()).toBe("The list could not be exported."));
    await user.click(button("Dismiss"));
    expect(notice()).toBe("");
  });

  test("Export sends the unsaved list with its names and the rotation, in the stored files' shapes", async () => {
    const user = userEvent.setup();
    const bridge = startPage({ calls: { exportList: vi.fn(async () => ({ outcome: "saved", file: "/home/me/velune-list.json" })) } });
    loadConfig(view({ custom: [board] }));
    loadRotation(rotation);
    await user.click(button("Add custom screen saver"));
    await user.type(await screen.findByPlaceholderText("Enter URL or choose local file..."), rain.uri);
    await user.click(button("Add"));
    await user.click(button("Export..."));
    await waitFor(() => expect(notice()).toBe("The list and the rotation are exported to /home/me/velune-list.json"));
    expect(JSON.parse(bridge.exportList.mock.calls[0][0])).toEqual({
      custom_sources: [board, { name: rain.uri, uri: rain.uri }],
      rotation,
    });
  });
});
