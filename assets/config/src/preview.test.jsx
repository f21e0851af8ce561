import { act, screen, waitFor, within } from "@testing-library/react";
import { userEvent } from "@testing-library/user-event";
import { describe, expect, test, vi } from "vitest";
import { builtin, button, loadConfig, loadRotation, rowOf, startPage, view } from "./page-harness.jsx";

const clock = { uri: "https://example.org/clock.html", name: "Clock" };
const board = { uri: "/home/me/board.html", name: "Board" };
const rotation = {
  enabled: false,
  order: "listed",
  monitors: "same",
  pages: [
    { uri: clock.uri, seconds: 300, zoom: 125 },
    { uri: board.uri, seconds: 60, zoom: 100 },
  ],
};

describe("the preview pane", () => {
  test("loads the selection once it has rested half a second: a walk through the list loads only where it stops", async () => {
    const user = userEvent.setup({ delay: null });
    const bridge = startPage();
    loadConfig(view({ custom: [clock, board] }));
    // Nothing selected: the default saver, once the page has rested.
    expect(bridge.previewPage).not.toHaveBeenCalled();
    await waitFor(() => expect(bridge.previewPage.mock.calls).toEqual([["", 100]]));

    await user.click(rowOf("Clock"));
    await user.click(rowOf("Board"));
    expect(bridge.previewPage).toHaveBeenCalledTimes(1);
    await new Promise((resolve) => setTimeout(resolve, 700));
    expect(bridge.previewPage.mock.calls).toEqual([
      ["", 100],
      [board.uri, 100],
    ]);
  });

  test("is placed beside the list, and taken away while a dialog is open over it", async () => {
    const user = userEvent.setup();
    const bridge = startPage();
    loadConfig(view({ custom: [clock] }));
    // jsdom lays nothing out: the box is given a place of its own.
    const box = screen.getByRole("img", { name: "Live preview" });
    box.getBoundingClientRect = () => ({ left: 480.4, top: 76, width: 400, height: 225 });
    const placed = () => bridge.placePreview.mock.calls.at(-1);
    await user.click(rowOf("Clock"));
    await waitFor(() => expect(placed()).toEqual([480, 76, 400, 225]));

    await user.click(button("Add custom screen saver"));
    await screen.findByRole("dialog", { hidden: true });
    await waitFor(() => expect(bridge.placePreview).toHaveBeenCalled());
    expect(placed()).toEqual([0, 0, 0, 0]);
  });

  test("says why the default saver shows in the page's place, in the page's language, until the next page", async () => {
    startPage({ language: "zh-CN" });
    loadConfig(view({ custom: [clock] }));
    const line = screen.getByRole("status");
    act(() => window.previewNotice("not_ready"));
    expect(line.textContent).toBe("页面未能在 10 秒内就绪：改为显示默认屏保。");
    act(() => window.previewNotice("load_failed"));
    expect(line.textContent).toBe("页面无法加载：改为显示默认屏保。");
    act(() => window.previewNotice(""));
    expect(line.textContent).toBe("");
  });

  test("on the Rotation tab shows the focused row's page at its zoom; Play plays the unsaved rotation", async () => {
    const user = userEvent.setup();
    const bridge = startPage();
    loadConfig(view({ custom: [clock, board] }));
    loadRotation(rotation);
    await user.click(screen.getByRole("tab", { name: "Rotation" }));
    act(() => screen.getByRole("spinbutton", { name: "Seconds Clock", hidden: true }).focus());
    await waitFor(() => expect(bridge.previewPage.mock.calls.at(-1)).toEqual([clock.uri, 125]));

    await user.click(button("Play"));
    expect(bridge.previewRotation).toHaveBeenCalledTimes(1);
    // Played whether or not the rotation is on.
    expect(JSON.parse(bridge.previewRotation.mock.calls[0][0])).toEqual({ ...rotation, enabled: true });
    expect(button("Stop")).toBeTruthy();

    // Moving to another row ends the play and shows that row's page.
    act(() => screen.getByRole("spinbutton", { name: "Seconds Board", hidden: true }).focus());
    await waitFor(() => expect(bridge.previewPage.mock.calls.at(-1)).toEqual([board.uri, 100]));
    expect(button("Play")).toBeTruthy();
  });

  test("Play needs a page to play", async () => {
    const user = userEvent.setup();
    startPage();
    loadConfig(view());
    await user.click(screen.getByRole("tab", { name: "Rotation" }));
    expect(button("Play").disabled).toBe(true);
  });
});

describe("Preview", () => {
  test("stands first in the footer on both tabs; Cancel and Save and close stay last", async () => {
    const user = userEvent.setup();
    startPage();
    loadConfig(view({ custom: [clock] }));
    const footerButtons = () => within(button("Save and close").parentElement).getAllByRole("button", { hidden: true }).map((b) => b.textContent);
    expect(footerButtons()).toEqual(["Preview", "Add custom screen saver", "Cancel", "Save and close"]);
    await user.click(screen.getByRole("tab", { name: "Rotation" }));
    expect(footerButtons()).toEqual(["Preview", "Cancel", "Save and close"]);
  });

  test.each([
    ["the button on the list tab: the selected entry, no rotation", "sources", "button", clock.uri, false],
    ["Alt+P on the list tab", "sources", "alt", clock.uri, false],
    ["the button on the Rotation tab: the unsaved rotation", "rotation", "button", clock.uri, true],
    ["Alt+P on the Rotation tab", "rotation", "alt", clock.uri, true],
  ])("%s", async (_case, tab, how, selected, rotationOn) => {
    const user = userEvent.setup();
    const bridge = startPage();
    loadConfig(view({ custom: [clock, board], selected }));
    loadRotation(rotation);
    if (tab === "rotation") {
      await user.click(screen.getByRole("tab", { name: "Rotation" }));
      await user.click(screen.getByRole("switch", { hidden: true }));
    }
    if (how === "button") await user.click(button("Preview"));
    else await user.keyboard("{Alt>}p{/Alt}");
    expect(bridge.preview).toHaveBeenCalledTimes(1);
    const [uri, rotationText] = bridge.preview.mock.calls[0];
    expect(uri).toBe(selected);
    expect(JSON.parse(rotationText)).toEqual({ ...rotation, enabled: rotationOn });
    expect(bridge.save).not.toHaveBeenCalled();
    expect(bridge.saveRotation).not.toHaveBeenCalled();
  });

  test("when it has ended, the focus is back where it was", async () => {
    const user = userEvent.setup();
    let ended;
    const bridge = startPage({ calls: { preview: vi.fn(() => new Promise((resolve) => (ended = resolve))) } });
    loadConfig(view({ custom: [clock] }));
    rowOf("Clock").focus();
    await user.keyboard("{Alt>}p{/Alt}");
    expect(bridge.preview).toHaveBeenCalledTimes(1);
    button("Cancel").focus(); // as the full-screen windows take the focus away
    await act(async () => ended("ended"));
    expect(document.activeElement).toBe(rowOf("Clock"));
  });
});

describe("window keys", () => {
  test("Ctrl+S is Save and close; Escape with no dialog open is Cancel", async () => {
    const user = userEvent.setup();
    const bridge = startPage();
    loadConfig(view({ custom: [clock], selected: clock.uri }));
    await user.keyboard("{Control>}s{/Control}");
    await waitFor(() => expect(bridge.quit).toHaveBeenCalledTimes(1));
    expect(bridge.save).toHaveBeenCalledTimes(1);
    expect(bridge.saveRotation).toHaveBeenCalledTimes(1);

    await user.keyboard("{Escape}");
    expect(bridge.quit).toHaveBeenCalledTimes(2);
    expect(bridge.save).toHaveBeenCalledTimes(1);
  });

  test("with a dialog open, Escape closes the dialog only and Ctrl+S saves nothing", async () => {
    const user = userEvent.setup();
    const bridge = startPage();
    loadConfig(view({ custom: [clock] }));
    await user.click(button("Add custom screen saver"));
    await screen.findByRole("dialog", { hidden: true });
    await user.keyboard("{Control>}s{/Control}");
    await user.keyboard("{Escape}");
    await waitFor(() => expect(screen.queryByRole("dialog", { hidden: true })).toBeNull());
    expect(bridge.save).not.toHaveBeenCalled();
    expect(bridge.quit).not.toHaveBeenCalled();
    expect(rowOf(builtin.name)).toBeTruthy();
  });
});
